#pragma once

#include <functional>
#include <string>

namespace cfftest {

// What a function run as the unprivileged user gave back.
struct UnprivilegedRun {
    bool dropped = false;  // the child ran without root's rights; when false, why says what stopped it
    std::string why;
    std::string result;  // what the function returned, or how the child ended when it did not return
};

// Runs work in a forked child that has lost the rights to override file
// permissions (root keeps its user id but not CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH, also for what it starts), so that a test run as root
// can see what the system refuses to others: root reads a file of mode 000 all
// the same. A process that is not root runs work as it is. The child leaves
// by _exit and runs nothing of the test's own teardown.
UnprivilegedRun runUnprivileged(const std::function<std::string()>& work);

}  // namespace cfftest
