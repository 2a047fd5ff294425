// The settings parsers hold at most twice their text in memory beyond the
// text itself, whatever the text's shape: the CFF library's budget for a
// settings read counts on that. Counted in bytes through the replaced
// operator new of this binary, from just before a parse to its end, result
// included.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "reader/CellZoneScans.h"
#include "reader/MarkedZoneSet.h"
#include "reader/ZoneCatalogue.h"
#include "tests/support/FailingAllocations.h"

namespace gtm::import {
namespace {

using cfftest::FailingAllocations;

// Eight MiB, 8388608 bytes. The braces make the shifted value a size_t, so the shift is not done
// in int.
constexpr std::size_t kTextBytes = std::size_t{8} << 20;

// pieces(i) appended for i = 0, 1, ... until the text holds kTextBytes.
std::string textOf(const std::string& head, const std::function<std::string(std::size_t)>& piece,
                   const std::string& tail) {
    std::string text = head;
    // The length is tested before each piece, so a text ends at or just past kTextBytes, over by
    // less than one piece, with the tail added on top. A piece must not be empty for good, or the
    // loop would never end.
    for (std::size_t i = 0; text.size() < kTextBytes; ++i) {
        text += piece(i);
    }
    return text + tail;
}

// One input text; the name appears only in the trace of a failed check.
struct Shape {
    const char* name;
    std::string text;
};

// The most bytes allocated at once while parse ran, beyond what was
// allocated before it.
std::size_t peakOf(const std::function<void()>& parse) {
    // The texts of the other shapes are live here too, so what is already allocated must be taken
    // off. The peak, not the final count, is used because parse frees its result before it
    // returns.
    const std::size_t before = FailingAllocations::liveBytes();
    FailingAllocations::resetPeakBytes();
    parse();
    return FailingAllocations::peakBytes() - before;
}

void expectAtMostTwiceTheText(const Shape& shape, const std::function<void(const std::string&)>& parse) {
    SCOPED_TRACE(shape.name);
    // The lambda becomes a std::function before peakOf takes its starting count, so nothing that
    // conversion allocates is charged to the parse.
    const std::size_t peak = peakOf([&] { parse(shape.text); });
    EXPECT_LE(peak, 2 * shape.text.size()) << peak << " bytes for a text of " << shape.text.size();
}

std::string number(std::size_t i) { return std::to_string(i); }

// All seven texts are built before the first parse and stay live through the loop. The descending
// ids start at 2000000000 and fall by one per record, so they fit 32 bits and never repeat.
TEST(ParserMemory, TheCatalogueHoldsAtMostTwiceItsText) {
    const Shape shapes[] = {
        {"oneWordRecordsAfterAFarId",
         textOf(
             "(39 (1 a b))(39 (2000000000 a b))", [](std::size_t) { return "(39 (1))"; }, "")},
        {"oneWordRecordsOfNewIds", textOf(
                                       "", [](std::size_t i) { return "(39 (" + number(i) + "))"; }, "")},
        {"oneWordRecordsOfNewIdsDescending",
         textOf(
             "", [](std::size_t i) { return "(39 (" + number(2000000000 - i) + "))"; }, "")},
        {"openersSharingOneCloser", textOf(
                                        "", [](std::size_t i) { return "(39 (" + number(i); }, ")")},
        {"openersWithoutIds", textOf(
                                  "", [](std::size_t) { return "(39 ("; }, ")")},
        {"recordsOfAFewIdsOverAndOver",
         textOf(
             "", [](std::size_t i) { return "(39 (" + number(i % 50) + " wall w)"; }, "")},
        {"solverRecords", textOf(
                              "",
                              [](std::size_t i) {
                                  // Ids start at 1: the first piece opens with "(39 (1 wall face-1
                                  // 1)(", followed by two settings lines.
                                  return "(39 (" + number(i + 1) + " wall face-" + number(i + 1) +
                                         " 1)(\n (thermal-bc . 0)\n (motion-bc . #f)))\n";
                              },
                              "")},
    };
    for (const Shape& shape : shapes) {
        expectAtMostTwiceTheText(shape, [](const std::string& text) { buildZoneCatalogue(text); });
    }
}

TEST(ParserMemory, TheScansHoldAtMostTwiceTheirText) {
    // Opens the zone list and one group named d; the tail ")))" of the shapes using it closes
    // them. The interleaved shape alternates between two distant ranges: 0, 99999998, 2, 99999996
    // and so on.
    const std::string dual = "(mesh/dual-cell-zones ((d ";
    const Shape shapes[] = {
        {"oneIdOverAndOver", textOf(
                                 dual, [](std::size_t) { return "1 "; }, ")))")},
        {"newIdsAscending", textOf(
                                dual, [](std::size_t i) { return number(i) + " "; }, ")))")},
        {"newIdsDescending", textOf(
                                 dual, [](std::size_t i) { return number(99999999 - i) + " "; }, ")))")},
        {"newIdsInterleaved",
         textOf(
             dual, [](std::size_t i) { return number(i % 2 == 0 ? i : 99999999 - i) + " "; }, ")))")},
        {"groupsOfOneId",
         textOf(
             "(mesh/dual-cell-zones (", [](std::size_t i) { return "(g " + number(i % 1000) + ")"; }, "))")},
        {"aLongRecord69", textOf(
                              "69 (x (", [](std::size_t i) { return number(i) + " "; }, ")")},
    };
    for (const Shape& shape : shapes) {
        expectAtMostTwiceTheText(shape, [](const std::string& text) {
            // The set is created inside the measured call, so its storage counts towards the peak.
            MarkedZoneSet zones;
            collectRecord69Zone(text, zones);
            collectDualCellZones(text, zones);
            std::size_t count = 0;
            zones.forEach([&count](std::int32_t) { ++count; });
            // A scan that recognised nothing would hold almost no memory and meet the bound
            // without testing it, so at least one id must have arrived.
            EXPECT_GT(count, 0U);
        });
    }
}

}  // namespace
}  // namespace gtm::import
