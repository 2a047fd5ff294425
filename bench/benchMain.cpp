// cff-bench: the parser and end-to-end benchmarks in one run, so that every
// figure has its floor measured next to it on the same machine state.
//
//   cff-bench [--cases=DIR] [Google Benchmark flags]
//
// DIR holds the end-to-end case files (written when missing); the default is
// the directory chosen at build time inside the build tree.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/endToEndBenchmarks.h"
#include "bench/localHeapScanBenchmarks.h"
#include "bench/parserBenchmarks.h"

int main(int argc, char** argv) {
    constexpr std::string_view kCasesFlag = "--cases=";
    std::string caseDirectory = CFF_BENCH_CASE_DIR;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, kCasesFlag.size()) == kCasesFlag) {
            caseDirectory = std::string(argument.substr(kCasesFlag.size()));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
        return 2;
    }
    cffbench::registerParserBenchmarks();
    cffbench::registerEndToEndBenchmarks(caseDirectory);
    cffbench::registerLocalHeapScanBenchmarks(caseDirectory);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
