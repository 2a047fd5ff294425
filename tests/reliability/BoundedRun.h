#pragma once

#include <string>
#include <vector>

namespace cfftest {

// What became of one program run under a watchdog.
struct BoundedRunResult {
    int status = -1;        // exit status when the program exited
    int signal = 0;         // the signal that ended it, 0 when it exited
    bool timedOut = false;  // the watchdog killed it
    long peakResidentKb = 0;
    std::string out;
    std::string err;
};

// Runs args[0] with args in a child process, stdout and stderr to files in
// directory, and kills it when it runs longer than seconds.
BoundedRunResult runBounded(const std::vector<std::string>& args, const std::string& directory, int seconds);

}  // namespace cfftest
