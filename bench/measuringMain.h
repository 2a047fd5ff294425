#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/timeRuns.h"

namespace cffbench {

// The main of a measuring program: takes the run options out of the
// arguments (usage names what follows them), checks that fewest to most
// arguments remain, and calls measure, which returns the JSON members to
// print after the figures. Prints one JSON object on stdout; a failure is one
// line on stderr and exit status 1, a wrong call the usage and status 2. The
// first positional argument is the case file whose pages a cold run drops.
int measuringMain(
    int argc, char** argv, const std::string& usage, std::size_t fewest, std::size_t most,
    const std::function<std::string(const std::vector<std::string>& positional, const RunOptions& options)>& measure);

}  // namespace cffbench
