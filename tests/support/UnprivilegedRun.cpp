#include "tests/support/UnprivilegedRun.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace cfftest {
namespace {

constexpr uid_t kNobody = 65534;
constexpr char kDropped = 'y';
constexpr char kNotDropped = 'n';

// Empty when the process now runs as nobody, else what refused it.
std::string dropPrivileges() {
    if (::geteuid() != 0) {
        return {};
    }
    if (::setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
    if (::setgid(kNobody) != 0) return std::string("setgid(65534): ") + std::strerror(errno);
    if (::setuid(kNobody) != 0) return std::string("setuid(65534): ") + std::strerror(errno);
    // Root that keeps capabilities (a user namespace) could take them back.
    if (::setuid(0) == 0) return "root's rights came back after setuid(65534)";
    return {};
}

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

UnprivilegedRun runUnprivileged(const std::function<std::string()>& work) {
    UnprivilegedRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.why = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.why = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string refusal = dropPrivileges();
        if (!refusal.empty()) {
            writeAll(fds[1], kNotDropped + refusal);
            ::_exit(0);
        }
        std::string result;
        try {
            result = work();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        writeAll(fds[1], kDropped + result);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (reply.empty()) {
        // The child died before it could say anything: that is the work's
        // failure, not a reason to skip.
        run.dropped = true;
        run.result = WIFSIGNALED(status) ? "the child ended by signal " + std::to_string(WTERMSIG(status))
                                         : "the child exited with status " + std::to_string(WEXITSTATUS(status));
        return run;
    }
    run.dropped = reply[0] == kDropped;
    (run.dropped ? run.result : run.why) = reply.substr(1);
    return run;
}

}  // namespace cfftest
