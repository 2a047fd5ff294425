/*
 * Runs a function in a forked child and brings back its string, its descriptor 2 output and the
 * way it ended. Both pipes exist before the fork; the child fills them and leaves by _exit, while
 * the parent drains them to end of file and only then reaps the child. A pipe or fork that fails
 * is reported in ending, with returned left false.
 */
#include "tests/support/ForkedRun.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace cfftest {
namespace {

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        // A write may take only part of the text or be interrupted by a signal, so the loop
        // resumes at the first unsent byte.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Reads both pipes to their end at once, so that a child that fills one is
// never left waiting on it.
void readBoth(int resultFd, std::string& result, int stderrFd, std::string& stderrText) {
    pollfd fds[2] = {{resultFd, POLLIN, 0}, {stderrFd, POLLIN, 0}};
    std::string* into[2] = {&result, &stderrText};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop
                // while the other is still read.
                fds[i].fd = -1;
                --open;
                continue;
            }
            into[i]->append(buffer, static_cast<std::size_t>(n));
        }
    }
}

}  // namespace

ForkedRun runForked(const std::function<std::string()>& work) {
    ForkedRun run;
    int resultPipe[2];
    int stderrPipe[2];
    if (::pipe(resultPipe) != 0) {
        run.ending = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    if (::pipe(stderrPipe) != 0) {
        run.ending = std::string("pipe: ") + std::strerror(errno);
        ::close(resultPipe[0]);
        ::close(resultPipe[1]);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(resultPipe[0]);
        ::close(stderrPipe[0]);
        ::dup2(stderrPipe[1], 2);
        ::close(stderrPipe[1]);
        std::string result;
        try {
            result = work();
        } catch (const std::exception& e) {
            // A standard exception still counts as returned: the child exits with 0 and its
            // message travels as the result.
            result = std::string("exception: ") + e.what();
        }
        writeAll(resultPipe[1], result);
        ::_exit(0);
    }
    ::close(resultPipe[1]);
    ::close(stderrPipe[1]);
    if (pid < 0) {
        run.ending = std::string("fork: ") + std::strerror(errno);
    } else {
        // Reading must come before waitpid, since a child blocked on a full pipe would never exit.
        // It ends only because the parent has closed its own copies of the write ends.
        readBoth(resultPipe[0], run.result, stderrPipe[0], run.stderrText);
    }
    ::close(resultPipe[0]);
    ::close(stderrPipe[0]);
    if (pid < 0) return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.returned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.returned) {
        // runUnprivileged tests for the prefix "the child" to tell a child that died from a fork
        // or pipe that failed, so both texts must keep it.
        run.ending = WIFSIGNALED(status) ? "the child ended by signal " + std::to_string(WTERMSIG(status))
                                         : "the child exited with status " + std::to_string(WEXITSTATUS(status));
    }
    return run;
}

}  // namespace cfftest
