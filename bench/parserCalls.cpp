/*
 * Runs the reader's parsers over a whole settings text and reduces each result to a count. The two
 * zone scans fill a MarkedZoneSet that is new on every call, and countOf walks it; the other calls
 * return the size of what the parser produced. Only the token list outlives a call, so tokenCount
 * must run on one thread at a time.
 */
#include "bench/parserCalls.h"

#include <cstdint>
#include <vector>

#include "reader/CellZoneScans.h"
#include "reader/MarkedZoneSet.h"
#include "reader/ZoneCatalogue.h"
#include "reader/splitTokens.h"

namespace cffbench {

std::size_t catalogueEntries(const std::string& threadVariables) {
    return gtm::import::buildZoneCatalogue(threadVariables).size();
}

namespace {

// Counts by visiting the marked ids, so the walk over the set is part of what a caller times.
std::size_t countOf(gtm::import::MarkedZoneSet& zones) {
    std::size_t count = 0;
    zones.forEach([&count](std::int32_t) { ++count; });
    return count;
}

}  // namespace

std::size_t record69Zones(const std::string& tavorinVariables) {
    gtm::import::MarkedZoneSet zones;
    gtm::import::collectRecord69Zone(tavorinVariables, zones);
    return countOf(zones);
}

std::size_t dualCellZones(const std::string& tavorinVariables) {
    gtm::import::MarkedZoneSet zones;
    gtm::import::collectDualCellZones(tavorinVariables, zones);
    return countOf(zones);
}

std::size_t tokenCount(const std::string& text, const std::string& quotes) {
    // One list for all calls, as a caller that splits repeatedly keeps it:
    // the splitter empties it first.
    static std::vector<std::string> tokens;
    gtm::import::splitTokens(text, tokens, " ", quotes, "", false);
    return tokens.size();
}

std::size_t trimmedLength(const std::string& text) {
    constexpr const char* kWhiteSpace = " \t\n\v\f\r";
    return gtm::import::trimRight(gtm::import::trimLeft(text, kWhiteSpace), kWhiteSpace).size();
}

}  // namespace cffbench
