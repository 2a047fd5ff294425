#include "bench/endToEndBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "bench/CountingSink.h"
#include "bench/cases/benchCaseFiles.h"
#include "bench/readCaseFloor.h"
#include "reader/CommonFileReader.h"

namespace cffbench {
namespace {

void finish(benchmark::State& state, const std::string& path, std::size_t zones) {
    const auto fileBytes = std::filesystem::file_size(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileBytes));
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["zones"] = static_cast<double>(zones);
}

// One build into a fresh counting sink. The case reports every zone but a
// few excluded ones of both classes, and marks zones, so a build that reports
// fewer than `zones` zones or no marked zone did not do its work.
bool buildOnce(gtm::import::CommonFileReader& reader, const std::string& path, std::size_t zones) {
    CountingSink sink;
    std::int32_t status = -1;
    const bool built = reader.buildModel(path, sink, status);
    benchmark::DoNotOptimize(sink.checksum);
    return built && status == 0 && sink.zones >= zones && sink.markedZones > 0;
}

void buildModel(benchmark::State& state, const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    const std::string path = ensureBenchCase(directory, zones, form);
    gtm::import::CommonFileReader reader;
    // Untimed first build: the file is then in the page cache for the build
    // as it is for the floor, which also reads it once first.
    if (!buildOnce(reader, path, zones)) {
        state.SkipWithError("the build did not report the whole model");
        return;
    }
    for (auto _ : state) {
        if (!buildOnce(reader, path, zones)) {
            state.SkipWithError("the build did not report the whole model");
            break;
        }
    }
    finish(state, path, zones);
}

void readFloor(benchmark::State& state, const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    const std::string path = ensureBenchCase(directory, zones, form);
    benchmark::DoNotOptimize(readCaseFloor(path));
    for (auto _ : state) {
        const std::size_t bytes = readCaseFloor(path);
        benchmark::DoNotOptimize(bytes);
    }
    finish(state, path, zones);
}

}  // namespace

void registerEndToEndBenchmarks(const std::string& caseDirectory) {
    // Build and floor of one case run next to each other, so that both see
    // the same machine state.
    for (const zelvor::ZoneStringForm form : kBenchStringForms) {
        for (const std::size_t zones : kBenchCaseZones) {
            const std::string name = "e2e/" + stringFormLabel(form) + "/" + std::to_string(zones) + "-zones";
            benchmark::RegisterBenchmark((name + "/build").c_str(), buildModel, caseDirectory, zones, form)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((name + "/floor").c_str(), readFloor, caseDirectory, zones, form)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace cffbench
