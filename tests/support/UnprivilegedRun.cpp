#include "tests/support/UnprivilegedRun.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>

#include "tests/support/ForkedRun.h"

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

}  // namespace

UnprivilegedRun runUnprivileged(const std::function<std::string()>& work) {
    UnprivilegedRun run;
    const ForkedRun child = runForked([&] {
        const std::string refusal = dropPrivileges();
        if (!refusal.empty()) return kNotDropped + refusal;
        try {
            return kDropped + work();
        } catch (const std::exception& e) {
            return kDropped + std::string("exception: ") + e.what();
        }
    });
    if (!child.returned || child.result.empty()) {
        // The child died before it could say anything: that is the work's
        // failure, not a reason to skip. A fork that failed is.
        run.dropped = child.ending.starts_with("the child");
        (run.dropped ? run.result : run.why) = child.ending + (child.stderrText.empty() ? "" : ": " + child.stderrText);
        return run;
    }
    run.dropped = child.result[0] == kDropped;
    (run.dropped ? run.result : run.why) = child.result.substr(1);
    return run;
}

}  // namespace cfftest
