// cff-bench-build: builds the model of one case file through a plug-in, as a
// host does (the host's PluginManager, one model builder, a sink), and prints
// the time and the bytes read of each build, what the model held, and the
// growth of the process's peak memory.
//
//   cff-bench-build [--cold] [--no-warm-up] [--budget=SECONDS] [--max-runs=N] CASE.h5 PLUGIN.so
//
// The process links the host library alone: the plug-in brings its own CFF
// and LocationModel libraries, so plug-ins of two revisions are measured
// each with its own.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench/CountingSink.h"
#include "bench/measuringMain.h"
#include "cff-location-model/host/PluginManager.h"

namespace {

std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t sizePages = 0;
    std::uint64_t residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;  // ru_maxrss is in KiB on Linux
}

// What one build told its sink, which every build of the file must repeat.
struct ModelSummary {
    std::uint64_t zones = 0;
    std::uint64_t markedZones = 0;
    std::uint64_t pairs = 0;
    std::uint64_t links = 0;
    std::uint64_t checksum = 0;
    bool operator==(const ModelSummary&) const = default;
};

}  // namespace

int main(int argc, char** argv) {
    return cffbench::measuringMain(
        argc, argv, "CASE.h5 PLUGIN.so", 2, 2,
        [](const std::vector<std::string>& args, const cffbench::RunOptions& options) {
            const std::string& file = args[0];
            gtm::host::PluginManager manager(args[1]);
            gtm::host::ModelBuilderPtr builder = manager.createModelBuilder("CFF");
            const std::uint64_t residentBefore = residentBytes();
            ModelSummary first;
            bool built = false;
            const cffbench::RunFigures figures = cffbench::timeRuns(options, [&] {
                cffbench::CountingSink sink;
                std::int32_t status = -1;
                if (!builder->buildModel(file, sink, status) || status != 0) {
                    throw std::runtime_error(file + ": the build failed (status " + std::to_string(status) + ")");
                }
                const ModelSummary summary{sink.zones, sink.markedZones, sink.pairs, sink.links, sink.checksum};
                if (built && !(summary == first)) throw std::runtime_error(file + ": two builds gave other models");
                first = summary;
                built = true;
            });
            const std::uint64_t peak = peakResidentBytes();
            std::ostringstream json;
            json << cffbench::figuresJson(figures) << ", \"zones\": " << first.zones
                 << ", \"marked_zones\": " << first.markedZones << ", \"pairs\": " << first.pairs
                 << ", \"links\": " << first.links << ", \"checksum\": \"" << std::hex << first.checksum << std::dec
                 << "\", \"peak_growth_bytes\": " << (peak > residentBefore ? peak - residentBefore : 0);
            return json.str();
        });
}
