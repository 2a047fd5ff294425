/*
 * Feeds short and huge texts to buildZoneCatalogue and compares the entries it yields with
 * hand-written or independently computed ones. A record opens with "(39 (" and its body runs to
 * the next ")"; the body gives an id, a type and a name, and the last record of an id wins. Most
 * tests flatten the catalogue through asMap into an ordered map that owns its strings, so one
 * comparison covers ids, names and types. The last two tests query a catalogue directly through
 * hasType, find and lookupZone. Entries are views into the text, so each string must outlive the
 * catalogue built from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reader/ZoneCatalogue.h"
#include "tests/reader/randomText.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/PlainForms.h"

namespace gtm::import {
namespace {

using cffcheck::asMap;
using cffcheck::CatalogueMap;

// The expected map is written by hand, so it states the reading rules independently of the reader.
struct CatalogueCase {
    const char* name;
    std::string text;
    CatalogueMap expected;
};

// An id ends at its first non-digit: "12abc wall x" gives id 12, type "abc" and name "wall", and
// "x" is ignored. The search for openers goes on inside a body: in "(39 (1 wall (39 (2 fluid c)"
// both records end at the same ")", so record 1 takes "(39" as its name and record 2 is still
// read. The opener needs its space, hence "(39(6" is no record, and an opener with no ")" after it
// stores nothing.
TEST(ZoneCatalogue, ReadsThreadRecords) {
    // Entries are id -> (name, type); records give the type before the name.
    const CatalogueCase cases[] = {
        {"empty", "", {}},
        {"noOpener", "(38 (5 wall a) (39(6 wall b)", {}},
        {"openerAnywhere", "junk(39 (7 wall left-side 1) more", {{7, {"left-side", "wall"}}}},
        {"typeOnly", "(39 (5 wall)", {{5, {"", "wall"}}}},
        {"idOnly", "(39 (5)", {{5, {"", ""}}}},
        {"negativeId", "(39 (-4 wall w)", {{-4, {"w", "wall"}}}},
        {"numberThenLetters", "(39 (12abc wall x)", {{12, {"wall", "abc"}}}},
        {"lastWins", "(39 (3 wall a)(39 (3 interior b)", {{3, {"b", "interior"}}}},
        {"lastWinsAlsoWhenEmpty", "(39 (3 wall a)(39 (3)", {{3, {"", ""}}}},
        {"openerInsideBody", "(39 (1 wall (39 (2 fluid c)", {{1, {"(39", "wall"}}, {2, {"c", "fluid"}}}},
        {"bodyOverLines", "(39 (4\nfluid\ncore 1 2)", {{4, {"core", "fluid"}}}},
        {"recordsAfterASharedCloser",
         "(39 (1 a (39 (2 b c) (39 (3 d e)",
         {{1, {"(39", "a"}}, {2, {"c", "b"}}, {3, {"e", "d"}}}},
        {"unclosedLast", "(39 (1 wall a)(39 (2 fluid b", {{1, {"a", "wall"}}}},
        {"openerAtEnd", "(39 (1 wall a)(39 (", {{1, {"a", "wall"}}}},
        {"noCloserAtAll", "(39 (1 wall a", {}},
        {"highBytes", "(39 (6 \xff\xfe n\x80)", {{6, {"n\x80", "\xff\xfe"}}}},
        // Records whose id cannot be read are skipped and leave good entries alone.
        {"letterFirstSkipped", "(39 (0 wall a)(39 (abc wall x)", {{0, {"a", "wall"}}}},
        {"overflowSkipped",
         "(39 (2147483647 wall a)(39 (2147483648 x y)(39 (-2147483648 s t)(39 (-2147483649 x y)",
         {{INT_MAX, {"a", "wall"}}, {INT_MIN, {"t", "s"}}}},
        {"blankBodiesSkipped", "(39 (0 w n)(39 ()(39 ( \n)", {{0, {"n", "w"}}}},
        {"nestedOpenerSkipped", "(39 ((39 (5 a b)", {{5, {"b", "a"}}}},
        {"openersBackToBack", "(39 ((39 ((39 (8 w n)(39 ((39 (9 v m)", {{8, {"n", "w"}}, {9, {"m", "v"}}}},
        {"openerCutAfterAnOpener", "(39 (1 a b)(39 ((39", {{1, {"b", "a"}}}},
        {"bodyStartsLikeAnOpener", "(39 ((39 7 a b)(39 (2 c d)", {{2, {"d", "c"}}}},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asMap(buildZoneCatalogue(c.text)), c.expected);
    }
}

// The string does hold the missing ")" one byte past the view, so a reader that looked beyond the
// view's end would report id 2 as well.
TEST(ZoneCatalogue, ReadsOnlyTheGivenView) {
    const std::string text = "(39 (1 wall a)(39 (2 fluid b)";
    // The view ends inside the second record, before its ")".
    EXPECT_EQ(asMap(buildZoneCatalogue(std::string_view(text).substr(0, text.size() - 1))),
              (CatalogueMap{{1, {"a", "wall"}}}));
}

// Guards running time as well as the result. Searching for the closer afresh from each opener
// would scan up to 5,000,000 bytes a million times.
TEST(ZoneCatalogue, HostileNestingBuildsTheRightCatalogue) {
    // A million openers that share one closer, then many ordinary records and
    // a few that repeat an id.
    constexpr int kOpeners = 1'000'000;
    constexpr int kRecords = 200'000;
    std::string text;
    text.reserve(kOpeners * 5 + kRecords * 24);
    for (int i = 0; i < kOpeners; ++i) {
        text += "(39 (";
    }
    // The first ")" of the text is the one of record 1, so it also ends the body of each opener
    // above. Those bodies start with "(", give no id and are skipped.
    for (int id = 1; id <= kRecords; ++id) {
        text += "(39 (" + std::to_string(id) + " wall z" + std::to_string(id) + ")\n";
    }
    // Both ids are already stored, so these records change two entries and leave the count at
    // 200000.
    text += "(39 (7 periodic again)(39 (200000 interior last)";

    const CatalogueMap catalogue = asMap(buildZoneCatalogue(text));
    // An assertion that stops the test, since begin() and rbegin() of an empty map must not be
    // dereferenced. Together with the two end checks it proves the key set: 200000 distinct
    // integers from 1 to 200000 leave no gap.
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(catalogue.begin()->first, 1);
    EXPECT_EQ(catalogue.rbegin()->first, kRecords);
    EXPECT_EQ(catalogue.at(1), (std::pair<std::string, std::string>{"z1", "wall"}));
    EXPECT_EQ(catalogue.at(123456), (std::pair<std::string, std::string>{"z123456", "wall"}));
    EXPECT_EQ(catalogue.at(7), (std::pair<std::string, std::string>{"again", "periodic"}));
    EXPECT_EQ(catalogue.at(kRecords), (std::pair<std::string, std::string>{"last", "interior"}));
}

TEST(ZoneCatalogue, LaterRecordsReplaceEarlierOnesInAnyIdOrder) {
    // Ascending runs, descending runs, repeats of the last id and of its
    // neighbours: orders that keep the records as they come and orders that
    // make the catalogue drop repeats.
    struct Order {
        const char* name;
        std::vector<int> ids;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // A fixed seed makes a failing order come back on the next run with the same standard library.
    std::mt19937 random(39);
    std::vector<Order> orders = {
        {"ascending", {1, 2, 3, 4, 5, 6}},
        {"descending", {6, 5, 4, 3, 2, 1}},
        {"cycling", {1, 2, 3, 1, 2, 3, 1, 2}},
        {"repeatLast", {4, 4, 4, 5, 5, 3, 3}},
        {"gapsThenFill", {10, 20, 30, 15, 25, 16, 26, 31, 9}},
        {"backAndForth", {5, 6, 5, 6, 7, 6, 8, -1, 0}},
        // Ids far apart, from the start or after a run of close ones, and
        // runs that grow the range downwards.
        {"extremes", {kMax, 5, kMin, 5, 7, kMax, -100000000, kMin}},
        {"closeThenFar", {1, 2, 3, 2, 1, 900000000, 3, 2, -900000000, 1}},
        {"downwardsFromLarge", {5000, 4000, 3000, 2000, 1000, 0, -1000, 4000, 5000}},
    };
    std::uniform_int_distribution<int> anyId(kMin, kMax);
    for (int round = 0; round < 20; ++round) {
        Order order{"randomWide", {}};
        for (int n = 0; n < 30; ++n) {
            // Every third id is drawn from the whole int range; the others stay within 0 to 6 and
            // so repeat between far ones. Id 1, for instance, comes at n = 1, 8, 22 and 29.
            order.ids.push_back(n % 3 == 0 ? anyId(random) : n % 7);
        }
        orders.push_back(order);
    }
    Order manyThenFar{"manyThenFar", {}};
    for (int n = 1; n <= 6000; ++n) {
        manyThenFar.ids.push_back(n);
    }
    // After the run 1 to 6000 these add two new ids, 2000000000 and -5, and repeat three, so 6002
    // entries remain.
    manyThenFar.ids.insert(manyThenFar.ids.end(), {2000000000, 17, 6000, 1, -5});
    orders.push_back(manyThenFar);
    // Only 16 different ids for 30 draws, so at least 14 records of each order are repeats.
    std::uniform_int_distribution<int> id(-3, 12);
    for (int round = 0; round < 50; ++round) {
        Order order{"random", {}};
        for (int n = 0; n < 30; ++n) {
            order.ids.push_back(id(random));
        }
        orders.push_back(order);
    }
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        std::string text;
        CatalogueMap expected;
        for (std::size_t i = 0; i < order.ids.size(); ++i) {
            // The position goes into both name and type, so a mismatch shows which record won. In
            // "cycling", id 1 must end with the words of position 6, id 2 with those of 7 and id 3
            // with those of 5.
            const std::string name = "n" + std::to_string(i) + "-with-a-name-too-long-for-small-strings";
            const std::string type = "t" + std::to_string(i);
            text += "(39 (" + std::to_string(order.ids[i]) + " " + type + " " + name + " 1)\n";
            // Assignment overwrites an earlier entry of the same id, which is the last-wins rule
            // in its simplest form.
            expected[order.ids[i]] = {name, type};
        }
        EXPECT_EQ(asMap(buildZoneCatalogue(text)), expected);
    }
}

TEST(ZoneCatalogue, GeneratedRecordsGiveTheRulesCatalogue) {
    // Pieces that sit on the edges of reading a record: ids of nine and ten
    // digits, signs, bytes glued to an id, runs of every kind of white space,
    // '(' and ')' inside and right after words, short and long words, texts
    // that end inside a record. checkCatalogue compares the catalogue and
    // every lookup with the rules' catalogue.
    const std::string pieces[] = {"(39 (",
                                  "(39 (",
                                  "(39 (",
                                  "7",
                                  "42",
                                  "123456789",
                                  "1234567890",
                                  "-",
                                  "+",
                                  " ",
                                  " ",
                                  "  ",
                                  "\t",
                                  "\n",
                                  "\v\f\r",
                                  "wall",
                                  "velocity-inlet",
                                  "pressure-outlet-of-a-long-name",
                                  "boundary-layer-zone-with-a-name-of-forty-bytes-",
                                  "x",
                                  "(",
                                  ")",
                                  ")",
                                  "())\n",
                                  "1)(\n (thermal-bc . 0)\n",
                                  "(39",
                                  "\xe9"};
    // Pieces are drawn evenly, so listing one repeatedly raises its share: the whole opener is 3
    // of 27. Openers also arise from joins such as "(39", " " and "(".
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = cfftest::randomText(random, pieces, 40);
        // An empty finding means agreement; otherwise its text appears in the failure message, and
        // the assertion ends the test at the first such round.
        const std::string finding =
            cffcheck::checkCatalogue(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_EQ(finding, "");
    }
}

// The partner check of the build: a type is matched as the whole stored
// word, compared where it lies, whatever follows it.
TEST(HasType, MatchesTheWholeStoredType) {
    // Near misses of "periodic": a longer word, another case, no type at all and a shorter word.
    // Record 8 has the right type but no closer, so it is not stored, and id 9 does not occur.
    const std::string text =
        "(39 (1 periodic a)(39 (2 periodic1 b)(39 (3 Periodic c)(39 (4 periodic)(39 (5 periodic\n)(39 (6)"
        "(39 (7 periodi g)(39 (8 periodic";
    const ZoneCatalogue catalogue = buildZoneCatalogue(text);
    const struct {
        std::int32_t id;
        bool periodic;
    } cases[] = {{1, true},  {2, false}, {3, false}, {4, true}, {5, true},
                 {6, false}, {7, false}, {8, false}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalogue.hasType(c.id, "periodic"), c.periodic);
        const auto entry = catalogue.find(c.id);
        // The entry is tested first because ids 8 and 9 have none whose type could be read.
        EXPECT_EQ(entry && entry->type == "periodic", c.periodic) << "the same answer as the entry's type";
    }
    // Id 6 is stored with an empty type, so here hasType differs from a plain comparison with the
    // entry's type, which would be true.
    EXPECT_FALSE(catalogue.hasType(6, "")) << "an empty type matches nothing";
}

TEST(LookupZone, CopiesAnEntryOrLeavesTheOutputsAlone) {
    const std::string text = "(39 (8 periodic shadow)(39 (9)";
    const ZoneCatalogue catalogue = buildZoneCatalogue(text);
    // Recognisable starting values, so that a failed lookup that cleared or wrote an output would
    // show.
    std::string name = "keep";
    std::string type = "this";

    EXPECT_FALSE(lookupZone(catalogue, 7, name, type));
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(type, "this");

    EXPECT_TRUE(lookupZone(catalogue, 8, name, type));
    EXPECT_EQ(name, "shadow");
    EXPECT_EQ(type, "periodic");

    // Record 9 exists without type or name: the lookup succeeds and replaces the words left from
    // id 8 with empty ones. Only the return value tells such an entry from an absent id.
    EXPECT_TRUE(lookupZone(catalogue, 9, name, type));
    EXPECT_EQ(name, "");
    EXPECT_EQ(type, "");
}

}  // namespace
}  // namespace gtm::import
