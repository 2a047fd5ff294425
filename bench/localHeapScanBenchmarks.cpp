/*
 * Times the local-heap scan on its own, one benchmark per pairing of string form and zone count.
 * Registration only builds names and binds arguments; the case file is looked up, and its size
 * taken, when a benchmark runs. Each run opens the file once and scans it repeatedly through that
 * one descriptor.
 */
#include "bench/localHeapScanBenchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "bench/cases/benchCaseFiles.h"
#include "cfflib/casefile/localHeapCheck.h"

namespace cffbench {
namespace {

void scanCase(benchmark::State& state, const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    const std::string path = ensureBenchCase(directory, zones, form);
    const auto fileBytes = static_cast<std::uint64_t>(std::filesystem::file_size(path));
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        state.SkipWithError("cannot open the case");
        return;
    }
    // Untimed first pass: the file is then in the page cache, as it is for
    // the end-to-end builds.
    bool sound = !zelvor::localHeapFault(descriptor, fileBytes);
    for (auto _ : state) {
        // After a reported fault the && skips the remaining scans but lets the loop finish, so
        // control still reaches the close below.
        sound = sound && !zelvor::localHeapFault(descriptor, fileBytes);
    }
    ::close(descriptor);
    // Tested after the close, so the descriptor is released on this path too.
    if (!sound) {
        state.SkipWithError("the scan refused a sound case");
        return;
    }
    // Each iteration counts as one whole file: 10 iterations over 3 MiB report 30 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileBytes));
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

}  // namespace

void registerLocalHeapScanBenchmarks(const std::string& caseDirectory) {
    for (const zelvor::ZoneStringForm form : kBenchStringForms) {
        for (const std::size_t zones : kBenchCaseZones) {
            const std::string name =
                "scan/local-heap/" + stringFormLabel(form) + "/" + std::to_string(zones) + "-zones";
            benchmark::RegisterBenchmark(name.c_str(), scanCase, caseDirectory, zones, form)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace cffbench
