// cff-bench-cases: writes the bench cases that are missing from DIR and
// prints one JSON object per case, one a line, in the order of the tables.
//
//   cff-bench-cases DIR
//
// Before writing anything it checks that DIR's file system has room for the
// missing cases, so that a short disk stops the run with a clear message
// instead of a half-written case.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "bench/BenchCase.h"

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// Room left for everything else on the file system once the cases are written.
constexpr std::uint64_t kSpareBytes = std::uint64_t{1} << 30;

bool needsWriting(const cffbench::BenchCase& bench) { return bench.rewrite || !std::filesystem::exists(bench.path); }

void checkRoom(const std::string& directory, const std::vector<cffbench::BenchCase>& cases) {
    std::uint64_t needed = 0;
    for (const cffbench::BenchCase& bench : cases) {
        if (needsWriting(bench)) needed += bench.diskBytes;
    }
    if (needed == 0) return;
    const std::uint64_t available = std::filesystem::space(directory).available;
    if (available < needed + kSpareBytes) {
        char message[256];
        std::snprintf(message, sizeof message,
                      "the missing cases need %.1f GiB in %s and %.0f GiB to spare, but only %.1f GiB are free",
                      static_cast<double>(needed) / kGiB, directory.c_str(), static_cast<double>(kSpareBytes) / kGiB,
                      static_cast<double>(available) / kGiB);
        throw std::runtime_error(message);
    }
}

// Writes under a temporary name and renames, so that an interrupted run
// never leaves half a case behind under the case's name.
void write(const cffbench::BenchCase& bench) {
    std::cerr << "cff-bench-cases: writing " << bench.path << '\n';
    const std::string partial = bench.path + ".partial";
    bench.write(partial);
    std::filesystem::rename(partial, bench.path);
}

void printManifestLine(const cffbench::BenchCase& bench) {
    std::cout << "{\"name\": \"" << bench.name << "\", \"group\": \"" << bench.group << "\", \"path\": \"" << bench.path
              << "\", \"zones\": " << bench.zones << ", \"mesh_bytes\": " << bench.meshBytes << ", \"mesh_place\": \""
              << bench.meshPlace << "\", \"strings\": \"" << bench.strings
              << "\", \"file_bytes\": " << std::filesystem::file_size(bench.path)
              << ", \"hole_bytes\": " << bench.holeBytes << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cff-bench-cases DIR\n";
        return 2;
    }
    try {
        const std::string directory = std::filesystem::absolute(argv[1]).string();
        std::filesystem::create_directories(directory);
        const std::vector<cffbench::BenchCase> cases = cffbench::benchCases(directory, CFF_BENCH_EXAMPLE_CASE);
        checkRoom(directory, cases);
        for (const cffbench::BenchCase& bench : cases) {
            if (needsWriting(bench)) write(bench);
        }
        for (const cffbench::BenchCase& bench : cases) printManifestLine(bench);
    } catch (const std::exception& error) {
        std::cerr << "cff-bench-cases: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
