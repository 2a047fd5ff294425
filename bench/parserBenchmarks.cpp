// cff-bench-parsers: the reader's settings-text parsers over generated texts
// of 8 and 32 MiB, each next to a memchr pass over the same text.
//
//   cff-bench-parsers [Google Benchmark flags]
//
// The bench texts are shaped like a solver's settings; the adversarial ones
// are made to catch a pass that is not linear in its text. Every benchmark
// carries the counters text_bytes and adversarial (1 or 0) for the table.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/cases/settingsTexts.h"
#include "bench/parserCalls.h"

namespace cffbench {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
const std::vector<std::size_t> kTextSizes{8 * kMiB, 32 * kMiB};

// No generator writes this byte, so memchr has to pass over the whole text.
constexpr char kAbsentByte = '\x01';

struct TextKind {
    std::string name;
    std::function<std::string(std::size_t)> generate;
    std::function<std::size_t(const std::string&)> parse;
    // The count the text is made to give; none: any count above zero.
    std::optional<std::size_t> expected;
    bool adversarial;
};

std::function<std::size_t(const std::string&)> splitWith(const std::string& quotes) {
    return [quotes](const std::string& text) { return tokenCount(text, quotes); };
}

std::vector<TextKind> textKinds() {
    const std::optional<std::size_t> some;
    return {
        {"catalogue/typical", typicalThreadVariables, catalogueEntries, some, false},
        {"catalogue/dense-records", denseThreadRecords, catalogueEntries, some, false},
        {"catalogue/long-names", longNameThreadRecords, catalogueEntries, some, false},
        {"record69/at-end", record69AtEnd, record69Zones, 1, false},
        {"dual-cell-zones/groups", dualCellZonesOfSize, dualCellZones, some, false},
        {"splitter/blank-fields", blankSeparatedFields, splitWith(""), some, false},
        {"splitter/quoted-pieces", quotedPieces, splitWith("'"), some, false},
        {"catalogue/nested-openers", nestedThreadOpeners, catalogueEntries, 0, true},
        {"record69/near-misses", record69NearMisses, record69Zones, 1, true},
        {"dual-cell-zones/opener-run", dualCellOpenerRun, dualCellZones, 0, true},
        {"dual-cell-zones/blank-run", dualCellBlankRun, dualCellZones, 1, true},
        {"splitter/unclosed-quote", unclosedQuote, splitWith("'"), 2, true},
        {"splitter/blank-run", blankRunAroundWord, splitWith(""), 1, true},
        {"splitter/quote-run", quoteRun, splitWith("'"), 0, true},
        {"trim/blank-run", blankRunAroundWord, trimmedLength, 1, true},
    };
}

// Only the text of the benchmark that runs now is kept.
const std::string& textFor(const TextKind& kind, std::size_t bytes) {
    static std::string cachedKey;
    static std::string cachedText;
    const std::string key = kind.name + "/" + std::to_string(bytes);
    if (cachedKey != key) {
        cachedText.clear();
        cachedText.shrink_to_fit();
        cachedText = kind.generate(bytes);
        cachedKey = key;
    }
    return cachedText;
}

bool gaveExpected(const TextKind& kind, std::size_t count) {
    return kind.expected ? count == *kind.expected : count > 0;
}

void finish(benchmark::State& state, const TextKind& kind, std::size_t textBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(textBytes));
    state.counters["text_bytes"] = static_cast<double>(textBytes);
    state.counters["adversarial"] = kind.adversarial ? 1 : 0;
}

void parse(benchmark::State& state, const TextKind& kind, std::size_t bytes) {
    const std::string& text = textFor(kind, bytes);
    // An untimed first pass checks the result and lets the allocator and the
    // caches settle before the clock runs.
    if (!gaveExpected(kind, kind.parse(text))) {
        state.SkipWithError("the parser gave an unexpected result");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kind.parse(text));
    }
    finish(state, kind, text.size());
}

void passWithMemchr(benchmark::State& state, const TextKind& kind, std::size_t bytes) {
    const std::string& text = textFor(kind, bytes);
    if (text.find(kAbsentByte) != std::string::npos) {
        state.SkipWithError("the text holds the byte memchr looks for");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memchr(text.data(), kAbsentByte, text.size()));
    }
    finish(state, kind, text.size());
}

void registerParserBenchmarks() {
    for (const TextKind& kind : textKinds()) {
        for (const std::size_t bytes : kTextSizes) {
            const std::string name = kind.name + "/" + std::to_string(bytes / kMiB) + "MiB";
            benchmark::RegisterBenchmark((name + "/parse").c_str(), parse, kind, bytes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((name + "/memchr").c_str(), passWithMemchr, kind, bytes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace
}  // namespace cffbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    cffbench::registerParserBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
