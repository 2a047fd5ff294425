#include "bench/parserBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cases/settingsTexts.h"
#include "reader/CellZoneScans.h"
#include "reader/FlatZoneCatalogue.h"
#include "reader/MarkedZoneSet.h"
#include "reader/ZoneCatalogue.h"
#include "reader/sortUniqueZoneIds.h"
#include "reader/splitTokens.h"

namespace cffbench {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
const std::vector<std::size_t> kTextSizes{1 * kMiB, 64 * kMiB};

// No generator writes this byte, so memchr has to pass over the whole text.
constexpr char kAbsentByte = '\x01';

using Generator = std::function<std::string()>;
// Runs the parser once over the text and says whether the result is the one
// the text was made to give; a wrong result stops the benchmark.
using Parse = std::function<bool(const std::string&)>;

// Only the text of the benchmark pair that runs now is kept: the 64 MiB
// texts of every kind would not fit in memory together.
const std::string& textFor(const std::string& key, const Generator& generate) {
    static std::string cachedKey;
    static std::string cachedText;
    if (cachedKey != key) {
        cachedText.clear();
        cachedText.shrink_to_fit();
        cachedText = generate();
        cachedKey = key;
    }
    return cachedText;
}

void finish(benchmark::State& state, std::size_t textBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(textBytes));
    state.counters["text_bytes"] = static_cast<double>(textBytes);
}

// Counts the occurrences of pattern with std::string_view::find, the way a
// parser that only looked for its openers would pass over the text.
std::size_t countWithFind(std::string_view text, std::string_view pattern) {
    std::size_t count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
        ++count;
    }
    return count;
}

// The parser, a memchr pass for a byte the text lacks, and a find pass for
// the opener the parser looks for, all over the same text.
void registerPair(const std::string& name, const Generator& generate, const Parse& parse, const std::string& opener) {
    benchmark::RegisterBenchmark((name + "/parse").c_str(),
                                 [name, generate, parse](benchmark::State& state) {
                                     const std::string& text = textFor(name, generate);
                                     // An untimed first pass: checks the result and lets the
                                     // allocator and the caches settle before the clock runs.
                                     if (!parse(text)) {
                                         state.SkipWithError("the parser gave an unexpected result");
                                         return;
                                     }
                                     for (auto _ : state) {
                                         if (!parse(text)) {
                                             state.SkipWithError("the parser gave an unexpected result");
                                             break;
                                         }
                                     }
                                     finish(state, text.size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/memchr").c_str(),
                                 [name, generate](benchmark::State& state) {
                                     const std::string& text = textFor(name, generate);
                                     if (text.find(kAbsentByte) != std::string::npos) {
                                         state.SkipWithError("the text holds the byte memchr looks for");
                                         return;
                                     }
                                     for (auto _ : state) {
                                         const void* hit = std::memchr(text.data(), kAbsentByte, text.size());
                                         benchmark::DoNotOptimize(hit);
                                     }
                                     finish(state, text.size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/find").c_str(),
                                 [name, generate, opener](benchmark::State& state) {
                                     const std::string& text = textFor(name, generate);
                                     for (auto _ : state) {
                                         benchmark::DoNotOptimize(countWithFind(text, opener));
                                     }
                                     finish(state, text.size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

std::string sizeLabel(std::size_t bytes) { return std::to_string(bytes / kMiB) + "MiB"; }

// The catalogue as the build makes it.
bool catalogueHoldsZones(const std::string& text) {
    const gtm::import::FlatZoneCatalogue catalogue(text);
    benchmark::DoNotOptimize(catalogue);
    return !catalogue.empty();
}

// Every opener of the nested text starts a record whose body begins with the
// next opener, so no record yields an id.
bool catalogueIsEmpty(const std::string& text) {
    const gtm::import::FlatZoneCatalogue catalogue(text);
    benchmark::DoNotOptimize(catalogue);
    return catalogue.empty();
}

// The catalogue as an ordered map of strings, as buildZoneCatalogue returns it.
bool catalogueMapHoldsZones(const std::string& text) {
    const gtm::import::ZoneCatalogue catalogue = gtm::import::buildZoneCatalogue(text);
    benchmark::DoNotOptimize(catalogue);
    return !catalogue.empty();
}

bool record69MarksZone6(const std::string& text) {
    gtm::import::MarkedZoneSet zones;
    gtm::import::collectRecord69ZoneInText(text, zones);
    return zones.size() == 1 && zones.count(6) == 1;
}

// The scan as the build runs it: ids gathered in a list made unique once.
bool dualCellZonesMarkZones(const std::string& text) {
    std::vector<std::int32_t> zones;
    gtm::import::collectDualCellZonesInText(text, zones);
    gtm::import::sortUniqueZoneIds(zones);
    return !zones.empty();
}

// The scan into the ordered set of its public interface.
bool dualCellZonesMarkZonesInSet(const std::string& text) {
    gtm::import::MarkedZoneSet zones;
    gtm::import::collectDualCellZonesInText(text, zones);
    return !zones.empty();
}

Parse splitWith(const std::string& quotes) {
    return [quotes](const std::string& text) {
        // One list for all iterations, as a caller that splits repeatedly
        // would keep it; the splitter empties it first.
        static std::vector<std::string> tokens;
        gtm::import::splitTokens(text, tokens, " ", quotes, "", false);
        return !tokens.empty();
    };
}

}  // namespace

void registerParserBenchmarks() {
    struct TextKind {
        std::string name;
        std::function<std::string(std::size_t)> generate;
        Parse parse;
        std::string opener;  // what the find pass looks for
    };
    const std::string threadOpener = "(39 (";
    const std::string dualOpener = "(mesh/dual-cell-zones";
    const std::vector<TextKind> kinds{
        {"catalogue/typical", typicalThreadVariables, catalogueHoldsZones, threadOpener},
        {"catalogue/dense-records", denseThreadRecords, catalogueHoldsZones, threadOpener},
        {"catalogue/long-names", longNameThreadRecords, catalogueHoldsZones, threadOpener},
        {"catalogue/nested-openers", nestedThreadOpeners, catalogueIsEmpty, threadOpener},
        {"catalogue-map/typical", typicalThreadVariables, catalogueMapHoldsZones, threadOpener},
        {"record69/at-end", record69AtEnd, record69MarksZone6, "(69 ("},
        {"dual-cell-zones/groups", dualCellZonesOfSize, dualCellZonesMarkZones, dualOpener},
        {"dual-cell-zones-set/groups", dualCellZonesOfSize, dualCellZonesMarkZonesInSet, dualOpener},
        {"splitter/blank-fields", blankSeparatedFields, splitWith(""), " "},
        {"splitter/quoted-pieces", quotedPieces, splitWith("'"), "'"},
    };
    for (const TextKind& kind : kinds) {
        for (const std::size_t bytes : kTextSizes) {
            registerPair(
                kind.name + "/" + sizeLabel(bytes), [kind, bytes] { return kind.generate(bytes); }, kind.parse,
                kind.opener);
        }
    }
    registerPair(
        "dual-cell-zones/100000-groups", [] { return dualCellZonesWithGroups(100000); }, dualCellZonesMarkZones,
        dualOpener);
}

}  // namespace cffbench
