#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cfftest {

// What became of a batch of items run in a forked child process.
struct ChildOutcome {
    bool finished = false;              // every item ran and the child exited normally
    std::string crash;                  // how the child died, when it did not finish
    std::string diagnostics;            // everything the child wrote to stderr
    std::vector<std::string> failures;  // "item: what was wrong", one per failed item
    std::size_t itemsRun = 0;           // items that returned before the child ended
    bool leaked = false;                // the leak checker (sanitizer builds) found leaks
    long peakResidentKb = 0;            // the child's largest resident set
};

// Runs item(0) .. item(count - 1) in one forked child, so that a crash inside
// a library cannot take the test process with it. An item returns an empty
// string when all held, otherwise what broke. In sanitizer builds the child
// runs the leak checker after the last item.
ChildOutcome runInChild(std::size_t count, const std::function<std::string(std::size_t)>& item);

// True when the crash report in diagnostics puts the faulting frame inside
// libhdf5 (frames of the sanitizer runtimes and of libc skipped).
bool crashIsInsideHdf5(const std::string& diagnostics);

// True when every leak in a leak report was allocated from inside libhdf5.
bool leaksAreInsideHdf5(const std::string& diagnostics);

}  // namespace cfftest
