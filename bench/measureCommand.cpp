// cff-bench-command: times a command that reads one case file, as a user
// runs it (a process of its own each time, its output thrown away), and the
// bytes the process read.
//
//   cff-bench-command [--cold] [--no-warm-up] [--budget=SECONDS] [--max-runs=N] CASE.h5 -- COMMAND [ARGUMENT...]
//
// e.g. cff-bench-command CASE.h5 -- build/release/bin/cff-model CASE.h5

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "bench/measuringMain.h"

namespace {

// Runs the command with its standard output on /dev/null and waits for it;
// once it is waited for, the kernel adds what it read to this process's count.
void runCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command.front() + " failed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::size_t kUnlimited = ~std::size_t{0};
    return cffbench::measuringMain(
        argc, argv, "CASE.h5 -- COMMAND [ARGUMENT...]", 3, kUnlimited,
        [](const std::vector<std::string>& args, const cffbench::RunOptions& options) {
            if (args[1] != "--") throw std::invalid_argument("the command follows the case file and a \"--\"");
            const std::vector<std::string> command(args.begin() + 2, args.end());
            return cffbench::figuresJson(cffbench::timeRuns(options, [&] { runCommand(command); }));
        });
}
