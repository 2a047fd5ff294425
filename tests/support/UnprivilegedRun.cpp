#include "tests/support/UnprivilegedRun.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>

namespace cfftest {
namespace {

constexpr char kDropped = 'y';
constexpr char kNotDropped = 'n';

// The capabilities that let root past file permissions.
constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

// Empty when the process now runs without the rights to override file
// permissions, else what refused it. The process stays root, so it still
// reaches the build tree (often a private directory), and loses those rights
// for good: they leave the bounding set too, which programs it starts inherit.
std::string dropPrivileges() {
    if (::geteuid() != 0) {
        return {};
    }
    for (const int capability : kOverrides) {
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) {
            return "dropping capability " + std::to_string(capability) +
                   " from the bounding set: " + std::strerror(errno);
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return std::string("capget: ") + std::strerror(errno);
    for (const int capability : kOverrides) {
        const std::uint32_t bit = std::uint32_t{1} << (capability % 32);
        __user_cap_data_struct& word = data[capability / 32];
        word.effective &= ~bit;
        word.permitted &= ~bit;
        word.inheritable &= ~bit;
    }
    if (::syscall(SYS_capset, &header, data) != 0) return std::string("capset: ") + std::strerror(errno);
    for (const int capability : kOverrides) {
        if (::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) != 0) {
            return "capability " + std::to_string(capability) + " is still in the bounding set";
        }
    }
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
