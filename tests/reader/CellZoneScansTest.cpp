/*
 * Checks which zone ids the two text scans put into a MarkedZoneSet and which exception a bad
 * token raises. A table of short texts runs through both scans on one shared set, so their ids
 * merge. A second test sends one very long list through the dual cell scan alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "reader/CellZoneScans.h"
#include "tests/support/checks/PlainForms.h"

namespace gtm::import {
namespace {

enum class Raises { Nothing, InvalidArgument, OutOfRange };

using cffcheck::asSet;
using cffcheck::IdSet;

// expected is compared even when raises is not Nothing; it then lists the ids stored before the
// exception.
struct ScanCase {
    const char* name;
    std::string text;
    IdSet expected;
    Raises raises = Raises::Nothing;
};

// Runs both scans on text as the model build does: record 69 first, then the
// dual cell zones on the same set.
void runScans(const std::string& text, MarkedZoneSet& zones) {
    collectRecord69Zone(text, zones);
    collectDualCellZones(text, zones);
}

TEST(CellZoneScans, CollectTheMarkedZones) {
    // Leaves two parentheses open, so a well-formed case ends with two more closers after its last
    // group, as in "(b 7)))".
    const std::string dual = "(mesh/dual-cell-zones (";
    // In "( 4 5 6)" the blank after the parenthesis makes an empty first token, so the third is 5;
    // a tab splits nothing, so the tab case has two tokens and gives no id.
    const ScanCase cases[] = {
        {"empty", "", {}},
        {"noOpeners", "(68 (1 2 3)) (mesh/dual-cell-zones 4 5)", {}},
        {"record69ThirdToken", "69 ((12 fluid 7 1)", {7}},
        {"record69TwoTokens", "69 (x (1 2)", {}},
        {"record69FirstParenBeyondItsClose", "69 (a b) (1 2 3)", {3}},
        {"record69BlankAfterParen", "69 (x ( 4 5 6)", {5}},
        {"record69NoCloser", "69 (x (1 2 3", {}},
        {"record69NoParen", "69 (x y z)", {}},
        {"record69OnlyFirstOpener", "69 (x (1 2 3) 69 (y (4 5 6)", {3}},
        {"record69TabIsNoDelimiter", "69 (x (1 2\t9)", {}},
        {"dualGroups", dual + "(a 3 4) (b 7)))", {3, 4, 7}},
        {"dualFirstSegmentWithoutParen", dual + "a 3 4) (b 7))", {}},
        {"dualOneTokenGroup", dual + "(a) (b 7)))", {7}},
        {"dualSignsAndTrailingBytes", dual + "(a -2 +5 12abc)))", {-2, 5, 12}},
        {"dualSmallestId", dual + "(a -2147483648)))", {INT_MIN}},
        {"dualTabInsideToken", dual + "(a 3\t4)))", {3}},
        {"dualNoCloser", dual + "(a 3 4", {}},
        {"duplicatesOnce", "69 (r (a b 9)) " + dual + "(g 9 2 9) (h 40)))", {2, 9, 40}},
        {"record69Bad", "69 (x (1 2 abc)", {}, Raises::InvalidArgument},
        // When record 69 raises, the dual cell zones are not scanned.
        {"record69OutOfRangeStopsBoth", "69 (x (1 2 2147483648) " + dual + "(a 5)))", {}, Raises::OutOfRange},
        {"dualBadTokenKeepsEarlierIds", "69 (x (1 2 8)) " + dual + "(a 3 x 4)))", {3, 8}, Raises::InvalidArgument},
        {"dualOutOfRangeKeepsEarlierIds", dual + "(a 3 2147483648)))", {3}, Raises::OutOfRange},
        {"dualNestedGroup", dual + "(a (3 4)) (b 7)))", {}, Raises::InvalidArgument},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the try so that ids stored before a throw can still be compared below.
        MarkedZoneSet zones;
        try {
            runScans(c.text, zones);
            EXPECT_EQ(c.raises, Raises::Nothing) << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(c.raises, Raises::InvalidArgument);
            EXPECT_STREQ(e.what(), "invalid stoi argument");
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(c.raises, Raises::OutOfRange);
            EXPECT_STREQ(e.what(), "stoi argument out of range");
        }
        EXPECT_EQ(asSet(zones), c.expected);
    }
}

TEST(CellZoneScans, ManyGroupsAreAllCollected) {
    constexpr int kGroups = 100'000;
    std::string text = "(mesh/dual-cell-zones (";
    for (int id = 1; id <= kGroups; ++id) {
        // The first group is "(g1 1)": its leading token is a label, and no blank separates it
        // from the next group.
        text += "(g" + std::to_string(id) + " " + std::to_string(id) + ")";
    }
    text += "))";
    MarkedZoneSet zones;
    collectDualCellZones(text, zones);
    const IdSet ids = asSet(zones);
    // Distinct integers numbering 100,000, with smallest 1 and largest 100,000, can only be 1 to
    // 100,000, so the three checks settle the whole content.
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kGroups));
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), kGroups);
}

}  // namespace
}  // namespace gtm::import
