// cff-bench-peak: builds the model of one case file once, into a counting
// sink, and prints one JSON object with the peak memory of the process and
// the sizes the peak is judged against.
//
//   cff-bench-peak CASE.h5

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>

#include "bench/CaseFileFigures.h"
#include "bench/CountingSink.h"
#include "reader/CommonFileReader.h"

namespace {

// Resident bytes of the process now, from /proc/self/statm.
std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t sizePages = 0;
    std::uint64_t residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;  // ru_maxrss is in KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cff-bench-peak CASE.h5\n";
        return 2;
    }
    const std::string path = argv[1];
    try {
        const std::uint64_t before = residentBytes();
        cffbench::CountingSink sink;
        std::int32_t status = -1;
        gtm::import::CommonFileReader reader;
        if (!reader.buildModel(path, sink, status)) {
            std::cerr << "cff-bench-peak: " << path << ": the build returned false\n";
            return 1;
        }
        const std::uint64_t peak = peakResidentBytes();
        // Measured after the build, so that these reads do not raise the peak.
        const cffbench::CaseFileFigures figures = cffbench::measureCaseFile(path);
        std::cout << "{\"file\": \"" << path << "\", \"zones_reported\": " << sink.zones
                  << ", \"rss_before_bytes\": " << before << ", \"peak_rss_bytes\": " << peak
                  << ", \"file_bytes\": " << figures.fileBytes
                  << ", \"largest_block_bytes\": " << figures.largestBlockBytes
                  << ", \"zone_table_bytes\": " << figures.zoneTableBytes << "}\n";
    } catch (const std::exception& error) {
        std::cerr << "cff-bench-peak: " << path << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
