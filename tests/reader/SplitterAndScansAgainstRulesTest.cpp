// The splitter and the scans against the slow step-by-step routines of
// tests/support/checks, on many generated inputs and on id lists long enough
// for many batches of dropped repeats.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/CellZoneScans.h"
#include "reader/splitTokens.h"
#include "tests/reader/randomText.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/PlainForms.h"
#include "tests/support/checks/ReferenceScans.h"
#include "tests/support/checks/SlowSplitter.h"

namespace gtm::import {
namespace {

// Bytes with a role in some set, white space the tokens are stripped of, and
// bytes that are ordinary everywhere.
const std::vector<std::string> kSplitterPieces{
    " ", " ", "  ", "\t", "\r", "\n", "\v\f", "'", "~", "#", ",", "(", "a", "b", "word", std::string(1, '\0'), "\xff"};

struct SetsCase {
    const char* name;
    std::string delimiters;
    std::string quotes;
    std::string terminators;
    bool keepEmpty;
};

TEST(SplitterAgainstRules, GeneratedInputsGiveTheTokensOfTheSlowSplitter) {
    const SetsCase cases[] = {
        {"scanSets", " ", "", "", false},
        {"blankKeepEmpty", " ", "", "", true},
        {"blankTwiceInTheSet", "  ", "", "", false},
        {"blankAndTab", " \t", "", "", false},
        {"noDelimiters", "", "", "", false},
        {"quotes", " ", "'~", "", false},
        {"blankAndOneQuote", " ", "'", "", false},
        {"commaAndOneQuote", ",", "'", "", false},
        {"quotesKeepEmpty", " ", "'", "", true},
        {"terminators", " ", "", "#,", false},
        {"everything", " ,", "'", "#", false},
        {"everythingKeepEmpty", " ,", "'", "#", true},
        {"quoteIsAlsoDelimiterAndTerminator", " '", "'", "'", false},
        {"highByteDelimiterNulQuote", "\xff", std::string(1, '\0'), "", false},
        {"quoteOnly", "", "'", "", true},
    };
    std::mt19937 random(20261222);
    // Short inputs, and inputs of many tokens.
    const std::size_t maxPieces[] = {14, 120};
    for (const SetsCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 6000; ++n) {
            const std::string input = cfftest::randomText(random, kSplitterPieces, maxPieces[n % 2]);
            std::vector<std::string> tokens{"left over"};
            splitTokens(input, tokens, c.delimiters, c.quotes, c.terminators, c.keepEmpty);
            const std::vector<std::string> expected =
                cffcheck::slowSplitTokens(input, c.delimiters, c.quotes, c.terminators, c.keepEmpty);
            ASSERT_EQ(tokens, expected) << "input " << cffcheck::quoted(input) << ": got "
                                        << cffcheck::describe(tokens);
        }
    }
}

// Fields of up to seventeen bytes with up to five quote bytes in every
// placement, white space at either end, each once in the middle of a text
// and once at its very end: pieces joined in every pattern.
TEST(SplitterAgainstRules, ShortFieldsWithQuotesInEveryPlacement) {
    for (std::size_t size = 1; size <= 17; ++size) {
        for (std::uint32_t quotes = 0; quotes < (1U << size); ++quotes) {
            if (std::popcount(quotes) > 5) {
                continue;
            }
            std::string field;
            for (std::size_t i = 0; i < size; ++i) {
                const bool edge = i == 0 || i + 1 == size;
                field += (quotes >> i & 1U) != 0 ? '\'' : edge && quotes % 5 == 1 ? '\t' : static_cast<char>('a' + i);
            }
            for (const std::string& input : {"x " + field + " yz 0123456789abcdef", "x " + field}) {
                std::vector<std::string> tokens{"left over"};
                splitTokens(input, tokens, " ", "'", "", false);
                ASSERT_EQ(tokens, cffcheck::slowSplitTokens(input, " ", "'", "", false))
                    << "input " << cffcheck::quoted(input);
            }
        }
    }
}

// Long fields at every offset of a text, with quotes spaced so that the
// pieces between them are short and long: the pieces joined into one token,
// also when the string holding them grows.
TEST(SplitterAgainstRules, LongQuotedFieldsAcrossBlocks) {
    const std::size_t sizes[] = {63, 64, 65, 130, 700, 5000};
    const std::size_t quoteSpacings[] = {1, 2, 15, 16, 17, 40, 100};
    for (const std::size_t size : sizes) {
        for (const std::size_t spacing : quoteSpacings) {
            std::string field;
            for (std::size_t i = 0; i < size; ++i) {
                field += i % spacing == 0 ? '\'' : static_cast<char>('a' + i % 26);
            }
            for (std::size_t offset = 0; offset < 64; ++offset) {
                const std::string input = std::string(offset, 'p') + " " + field + " tail";
                std::vector<std::string> tokens{"left over"};
                splitTokens(input, tokens, " ", "'", "", false);
                ASSERT_EQ(tokens, cffcheck::slowSplitTokens(input, " ", "'", "", false))
                    << "size " << size << ", quote every " << spacing << " bytes, offset " << offset;
            }
        }
    }
}

// Texts of thousands of bytes: one-byte fields back to back, fields of quote
// bytes alone (no token) for long stretches, and random mixes. Each goes
// into a list that held no strings, fewer, as many as and more than its
// tokens, some of them too long for a string's inline buffer.
TEST(SplitterAgainstRules, QuotedTextsOverManyBatches) {
    std::vector<std::string> inputs;
    std::string dense;
    std::string emptyQuotes;
    std::string touchingQuotes;
    for (int i = 0; i < 3000; ++i) {
        dense += "a ";
        emptyQuotes += "'' ";
        touchingQuotes += "''''";
    }
    inputs.push_back(dense);
    inputs.push_back(emptyQuotes);
    inputs.push_back(touchingQuotes + " x");
    inputs.push_back(emptyQuotes + dense + "'an unclosed quote to the end");
    const std::vector<std::string> pieces{" ",     " ",       "  ",     "\t",  "a",
                                          "bc",    "word",    "'",      "''",  "' '",
                                          "'a b'", "x'y z'w", "'x''y'", "(12", std::string(40, 'L')};
    std::mt19937 random(20261224);
    for (int n = 0; n < 60; ++n) {
        inputs.push_back(cfftest::randomText(random, pieces, 1500));
    }
    for (const std::string& input : inputs) {
        const std::vector<std::string> expected = cffcheck::slowSplitTokens(input, " ", "'", "", false);
        const std::size_t reusedSizes[] = {0, 1, expected.size() / 2, expected.size(), expected.size() + 5};
        for (const std::size_t reused : reusedSizes) {
            std::vector<std::string> tokens;
            for (std::size_t i = 0; i < reused; ++i) {
                tokens.push_back(i % 3 == 0 ? std::string(30, 'S') : "s");
            }
            splitTokens(input, tokens, " ", "'", "", false);
            ASSERT_EQ(tokens, expected) << input.size() << "-byte input " << cffcheck::quoted(input.substr(0, 80))
                                        << "..., list of " << reused << " strings";
        }
    }
}

// Texts around both openers with groups, white space, signs, bad and
// out-of-range tokens; checkScans runs both scans alone and in build order
// into a filled set and compares set and error with the reference scans.
TEST(ScansAgainstRules, GeneratedTextsLeaveTheSetAndErrorOfTheReferenceScans) {
    const std::vector<std::string> pieces{"(mesh/dual-cell-zones (",
                                          "69 (",
                                          "(",
                                          "(",
                                          ")",
                                          ")",
                                          " ",
                                          " ",
                                          "\t",
                                          "\n",
                                          "g",
                                          "3",
                                          "7",
                                          "-2",
                                          "+5",
                                          "12x",
                                          "0",
                                          "2147483647",
                                          "-2147483648",
                                          "2147483648",
                                          "x",
                                          "-",
                                          "999999999",
                                          "0000000000012",
                                          "12345678x"};
    std::mt19937 random(69);
    for (int n = 0; n < 20000; ++n) {
        const std::string text = "(mesh/dual-cell-zones (" + cfftest::randomText(random, pieces, n % 2 == 0 ? 24 : 160);
        const std::string failure =
            cffcheck::checkScans(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_EQ(failure, "");
    }
}

enum class Ending { Closed, BadToken, OutOfRange };

struct BatchCase {
    const char* name;
    int ids;    // ids listed before the ending
    int range;  // ids are drawn from [-range, range]
    Ending ending;
    cffcheck::IdSet before;
};

// What a scan left: the set, and the type and message of what it raised.
struct ScanResult {
    cffcheck::IdSet zones;
    std::string error;
};

// The type and message of what run raised; empty when it returned.
template <typename Run>
std::string errorOf(Run&& run) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    }
    return {};
}

TEST(ScansAgainstRules, LongIdListsEndAsInsertingEachIdInTurnLeavesThem) {
    // Long enough for many batches of dropped repeats; the powers of two put
    // a block's end right before the failing token.
    const BatchCase cases[] = {
        {"fewIdsManyRepeats", 300'000, 20, Ending::Closed, {}},
        {"mostlyNewIds", 300'000, 1'000'000'000, Ending::Closed, {}},
        {"intoAFilledSet", 300'000, 400'000, Ending::Closed, {-500'000, -5, 0, 17, 399'999, 800'000}},
        {"badTokenAfterFullBatches", 1 << 19, 300'000, Ending::BadToken, {-1, 3, 1'000'000}},
        {"outOfRangeInsideABatch", 400'001, 2'000'000'000, Ending::OutOfRange, {}},
        {"badTokenFirst", 0, 10, Ending::BadToken, {4}},
    };
    std::mt19937 random(7);
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<int> id(-c.range, c.range);
        std::string text = "(mesh/dual-cell-zones (";
        for (int n = 0; n < c.ids;) {
            text += "(group";
            for (int k = 0; k < 3 && n < c.ids; ++k, ++n) {
                text += ' ' + std::to_string(id(random));
            }
            text += ") ";
        }
        // Ids after a failing token must not reach the set.
        const char* const endings[] = {"", "(bad 5 oops 123456789) ", "(big 6 2147483648 123456789) "};
        text += endings[static_cast<int>(c.ending)];
        text += "(tail 987654321)))";

        MarkedZoneSet zones = cffcheck::markedZonesOf(c.before);
        ScanResult got;
        got.error = errorOf([&] { collectDualCellZones(text, zones); });
        got.zones = cffcheck::asSet(zones);
        ScanResult expected{c.before, ""};
        expected.error = errorOf([&] { cffcheck::referenceDualCellZones(text, expected.zones); });
        EXPECT_EQ(got.error, expected.error);
        EXPECT_EQ(got.zones, expected.zones);
        const char* const errors[] = {"", "invalid_argument: invalid stoi argument",
                                      "out_of_range: stoi argument out of range"};
        EXPECT_EQ(got.error, errors[static_cast<int>(c.ending)]);
        EXPECT_EQ(got.zones.count(987654321), c.ending == Ending::Closed ? 1U : 0U);
    }
}

}  // namespace
}  // namespace gtm::import
