/*
 * Separates the run options from a program's arguments, repeats a callable under them and formats
 * the figures as JSON. takeRunOptions does not set the file, so the caller fills it in before a
 * cold timeRuns. Each timed call appends one entry to all three lists of RunFigures, so equal
 * indexes belong to the same run.
 */
#include "bench/timeRuns.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "bench/IoCounts.h"
#include "bench/dropCachedPages.h"

namespace cffbench {

RunOptions takeRunOptions(std::vector<std::string>& args) {
    RunOptions options;
    std::vector<std::string> rest;
    bool command = false;  // after "--" every argument belongs to the command measured
    for (const std::string& arg : args) {
        // The "--" itself is kept: "--cold a -- b --cold" sets cold and leaves "a -- b --cold".
        command = command || arg == "--";
        if (command) {
            rest.push_back(arg);
        } else if (arg == "--cold") {
            options.cold = true;
        } else if (arg == "--no-warm-up") {
            options.warmUp = false;
        } else if (arg.starts_with("--budget=")) {
            options.budgetSeconds = std::stod(arg.substr(9));
        } else if (arg.starts_with("--max-runs=")) {
            options.maxRuns = std::stoi(arg.substr(11));
        } else {
            rest.push_back(arg);
        }
    }
    // The negated comparison also refuses a NaN, which std::stod accepts. args is still unchanged
    // when this throws.
    if (options.maxRuns < 1 || !(options.budgetSeconds >= 0)) {
        throw std::invalid_argument("--max-runs needs at least 1 and --budget a time of 0 or more");
    }
    args = std::move(rest);
    return options;
}

RunFigures timeRuns(const RunOptions& options, const std::function<void()>& run) {
    using Clock = std::chrono::steady_clock;
    if (options.warmUp) run();
    RunFigures figures;
    double spent = 0;
    // The budget is checked before a run, so the last one may pass it: with 0.5 s, runs of 0.2 s
    // stop after three. A budget of 0 still gives one run.
    while (figures.seconds.empty() ||
           (spent < options.budgetSeconds && figures.seconds.size() < static_cast<std::size_t>(options.maxRuns))) {
        // Comes before the first I/O count, so that reads made while dropping pages stay out of
        // the figures.
        if (options.cold) dropCachedPages(options.file);
        const IoCounts before = ioCountsSoFar();
        const Clock::time_point start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const IoCounts after = ioCountsSoFar();
        figures.bytes.push_back(after.readBytes - before.readBytes);
        figures.storageBytes.push_back(after.storageBytes - before.storageBytes);
        figures.seconds.push_back(seconds);
        spent += seconds;
    }
    return figures;
}

namespace {

template <typename Value>
void appendList(std::ostringstream& json, const char* name, const std::vector<Value>& values) {
    json << '"' << name << "\": [";
    for (std::size_t i = 0; i < values.size(); ++i) json << (i ? ", " : "") << values[i];
    json << ']';
}

}  // namespace

std::string figuresJson(const RunFigures& figures) {
    std::ostringstream json;
    // Nine significant digits instead of the default six keep a time such as 1.23456789 whole.
    json.precision(9);
    appendList(json, "seconds", figures.seconds);
    json << ", ";
    appendList(json, "bytes", figures.bytes);
    json << ", ";
    appendList(json, "storage_bytes", figures.storageBytes);
    return json.str();
}

}  // namespace cffbench
