/*
 * Runs a program in a forked child with both output streams sent to files, polls until it ends or
 * overruns its limit, and gathers how it ended. The files are read back only once the polling is
 * over. Their names are fixed, so runs that share a directory must not overlap.
 */
#include "tests/reliability/BoundedRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/support/FileBytes.h"

namespace cfftest {

BoundedRunResult runBounded(const std::vector<std::string>& args, const std::string& directory, int seconds) {
    const std::string outPath = directory + "/run.stdout";
    const std::string errPath = directory + "/run.stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    BoundedRunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        // The wait comes before this check, so a child found to have ended is not killed, however
        // late it is. After the kill the loop goes on until wait4 reaps the child, and timedOut
        // keeps the signal from being sent twice.
        if (std::chrono::steady_clock::now() > deadline && !result.timedOut) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.peakResidentKb = usage.ru_maxrss;
    result.out = readFileText(outPath);
    result.err = readFileText(errPath);
    return result;
}

}  // namespace cfftest
