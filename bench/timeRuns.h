#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cffbench {

// How a measuring program repeats what it measures.
struct RunOptions {
    std::string file;  // the case file whose pages a cold run drops first
    bool cold = false;
    bool warmUp = true;          // one untimed call before the timed ones
    double budgetSeconds = 0.5;  // no further run starts once the timed runs took this long
    int maxRuns = 50;
};

// One figure per timed run: its wall time and what was read while it ran
// (IoCounts: bytes read, bytes fetched from storage).
struct RunFigures {
    std::vector<double> seconds;
    std::vector<std::uint64_t> bytes;
    std::vector<std::uint64_t> storageBytes;
};

// Takes --cold, --no-warm-up, --budget=SECONDS and --max-runs=N out of args
// up to a "--", leaving the rest in order; throws std::invalid_argument on a
// malformed value.
RunOptions takeRunOptions(std::vector<std::string>& args);

// Calls run once untimed (unless warmUp is false), so that what a process
// does once (loading libraries, opening HDF5) and, for a warm run, reading the
// file into the page cache are out of the figures; then times run at least
// once and until the budget or maxRuns is reached. A cold run drops the
// file's pages before each timed call, outside the time.
RunFigures timeRuns(const RunOptions& options, const std::function<void()>& run);

// The figures as JSON members: "seconds": [...], "bytes": [...], "storage_bytes": [...]
std::string figuresJson(const RunFigures& figures);

}  // namespace cffbench
