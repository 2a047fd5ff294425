#pragma once

#include <functional>
#include <string>

namespace cfftest {

// What a function run in a forked child gave back.
struct ForkedRun {
    bool returned = false;   // work returned and the child exited by itself
    std::string ending;      // how the child ended when work did not return
    std::string result;      // what work returned
    std::string stderrText;  // everything written to the child's file descriptor 2
};

// Runs work in a forked child, for what must not touch the test process: a
// file size limit, library teardown (H5close), a crash. The child's
// descriptor 2 goes to a pipe, which no file size limit applies to, so
// whatever a library prints there, at teardown too, reaches stderrText. The
// child leaves by _exit and runs nothing of the test's own teardown.
ForkedRun runForked(const std::function<std::string()>& work);

}  // namespace cfftest
