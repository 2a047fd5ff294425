#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/CellZoneScans.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/PlainForms.h"

namespace gtm::import {
namespace {

// Each text below is moved through 130 places after the opener a byte at a
// time, behind runs of blanks, so that every field, blank run, parenthesis
// and text end falls on every place of a stretch of text once.
const std::string kOpener = "(mesh/dual-cell-zones (";

struct EdgeCase {
    const char* name;
    std::string groups;
    std::vector<std::int32_t> ids;  // ascending, each once
    const char* error = "";
};

// The ids the build would take from text, and what the scan raised.
std::vector<std::int32_t> buildIds(const std::string& text, std::string& error) {
    MarkedZoneSet zones;
    try {
        collectDualCellZones(text, zones);
    } catch (const std::invalid_argument& e) {
        error = std::string("invalid_argument: ") + e.what();
    } catch (const std::out_of_range& e) {
        error = std::string("out_of_range: ") + e.what();
    }
    const cffcheck::IdSet ids = cffcheck::asSet(zones);
    return {ids.begin(), ids.end()};
}

TEST(CellZoneScansAtBlockEdges, EveryPlacementGivesTheSameIds) {
    const EdgeCase cases[] = {
        {"shortAndEightDigitIds", "(g 1 12345678 99999999 7) (h 00000042))", {1, 7, 42, 12345678, 99999999}},
        {"longerIdsAndSigns", "(g 123456789 -3 +4 0000000000012))", {-3, 4, 12, 123456789}},
        {"whiteSpaceAroundFields", "(\t g\n \v5\r 6\f ) (\n) (h \t 7)) ", {5, 6, 7}},
        {"groupsBackToBack", "(a 1)(b 2)  (c 3)))", {1, 2, 3}},
        {"doubleCloserEndsTheCollection", "(a 1)) (b 2))", {1}},
        {"textBetweenGroups", "(a 1) junk x(b 2) ", {1, 2}},
        {"unclosedLastGroupIsNotRead", "(a 1) (b 2 x", {1}},
        {"emptyAndNamelessGroups", "() ( ) (a) (b 3))", {3}},
        {"badTokenAfterIds", "(a 4 5) (b 6 4x2 y 7))", {4, 5, 6}, "invalid_argument: invalid stoi argument"},
        {"outOfRangeAfterIds", "(a 8 2147483648 9))", {8}, "out_of_range: stoi argument out of range"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t shift = 0; shift < 130; ++shift) {
            SCOPED_TRACE(shift);
            const std::string text = std::string(shift % 7, '\n') + kOpener + std::string(shift, ' ') + c.groups;
            std::string error;
            EXPECT_EQ(buildIds(text, error), c.ids);
            EXPECT_EQ(error, c.error);
            // The set form and record 69 in build order, against the rules.
            EXPECT_EQ(cffcheck::checkScans(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "");
        }
    }
}

}  // namespace
}  // namespace gtm::import
