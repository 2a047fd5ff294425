// cff-bench-report-memory: the peak memory of cff-model's outputs on one large
// case, each run as its own process so that the peaks do not mix. Prints one
// line per output form with its peak resident size and its ratio to the text
// report's, which is what --json must stay close to.
//
//   cff-bench-report-memory WORK_DIR [ZONES]   (default 1000000 zones)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/cases/benchCaseDescription.h"
#include "cfflib/writer/writeCaseFile.h"

namespace {

// Runs cff-model with args, its output thrown away, and returns its peak
// resident size in bytes.
std::uint64_t peakOfRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(CFF_MODEL_PATH));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        execv(CFF_MODEL_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("cff-model " + args.front() + " failed");
    }
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024U;  // ru_maxrss is in KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: cff-bench-report-memory WORK_DIR [ZONES]\n";
        return 2;
    }
    try {
        const std::size_t zones = argc == 3 ? std::stoul(argv[2]) : 1000000U;
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const std::string file = (dir / ("report-" + std::to_string(zones) + ".h5")).string();
        // Half face zones, half cell zones.
        if (!std::filesystem::exists(file)) zelvor::writeCaseFile(file, cffbench::benchCaseDescription(zones / 2));

        const std::uint64_t text = peakOfRun({file});
        const struct {
            const char* name;
            std::vector<std::string> args;
        } forms[] = {
            {"text", {file}},
            {"--json", {"--json", file}},
            {"--summary", {"--summary", file}},
            {"--summary --json", {"--summary", "--json", file}},
            {"--dot", {"--dot", file}},
        };
        std::printf("cff-model peak memory on %zu zones (ratio to the text report)\n", zones);
        for (const auto& form : forms) {
            const std::uint64_t peak = form.args.size() == 1 ? text : peakOfRun(form.args);
            std::printf("  %-18s %8.1f MiB  %5.2f\n", form.name, static_cast<double>(peak) / (1024.0 * 1024.0),
                        static_cast<double>(peak) / static_cast<double>(text));
        }
    } catch (const std::exception& error) {
        std::cerr << "cff-bench-report-memory: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
