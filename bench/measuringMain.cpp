/*
 * Runs one measurement as a command-line program: options are stripped, the remaining arguments
 * counted, and the measured members wrapped in braces for stdout.
 */
#include "bench/measuringMain.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace cffbench {

int measuringMain(
    int argc, char** argv, const std::string& usage, std::size_t fewest, std::size_t most,
    const std::function<std::string(const std::vector<std::string>& positional, const RunOptions& options)>& measure) {
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Must precede the count below, which covers only what is left in args once the options
        // are out.
        RunOptions options = takeRunOptions(args);
        if (args.size() < fewest || args.size() > most) {
            std::cerr << "usage: " << program << " [--cold] [--no-warm-up] [--budget=SECONDS] [--max-runs=N] " << usage
                      << '\n';
            return 2;
        }
        // front() needs a non-empty args, so callers must pass a fewest of at least 1.
        options.file = args.front();
        // Finishes before anything is printed, so a throw leaves stdout empty.
        const std::string members = measure(args, options);
        std::cout << "{" << members << "}\n";
    } catch (const std::exception& error) {
        std::cerr << program << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace cffbench
