/*
 * Pins down the exact token list that splitTokens leaves for chosen inputs and sets of delimiter,
 * quote and terminator bytes, then checks trimLeft and trimRight on their own. Each table row
 * becomes a separate test: the row is the parameter, its name becomes the test's suffix, and the
 * shared body splits the input and compares the whole list. The trim cases run in a plain loop
 * inside one test instead. No state passes from one row to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/splitTokens.h"

namespace gtm::import {
namespace {

// The name must be unique and made of letters and digits, since GoogleTest builds the test's name
// from it.
struct SplitCase {
    const char* name;
    // A std::string rather than a C string, so that a row can hold a NUL byte; such a row has to
    // give the length, as HighBytesAndNul does with 7.
    std::string input;
    std::string delimiters;
    // A quoted stretch ends at the byte that opened it, so with both ' and ~ in the set, 'a~b'
    // keeps its ~. Without a closing quote it runs to the end of the input.
    std::string quotes;
    // A terminator ends the split unless it is quoted. If it is also a delimiter, it counts as one
    // while blanks are being skipped: "a ,b" gives a and b, but "a,b" gives only a.
    std::string terminators;
    // Changes more than whether empty tokens stay: ab'c d'e is the single token "abc de" when
    // false, but "ab", "c d" and "e" when true. Runs of blanks give no empty tokens either way.
    bool keepEmpty;
    // Expected tokens are stripped of white space at both ends even where it is no delimiter: "a ,
    // b" split at commas gives "a" and "b".
    std::vector<std::string> tokens;
};

// GoogleTest finds this through the parameter's namespace and prints the row's name in its
// messages instead of a dump of the struct.
std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

// Holds no state; it only ties the test body to the table, which must name the same fixture.
class SplitTokens : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTokens, YieldsTheTokensOfTheTable) {
    const SplitCase& c = GetParam();
    // Stale content shows that the list is emptied first.
    std::vector<std::string> tokens{"stale", "content"};
    splitTokens(c.input, tokens, c.delimiters, c.quotes, c.terminators, c.keepEmpty);
    // Compares count, order and content at once. Rows that expect no tokens, such as Empty, pass
    // only if both stale strings are gone.
    EXPECT_EQ(tokens, c.tokens);
}

using V = std::vector<std::string>;

// One row per line of the splitter's table; rows marked "either" appear once
// per value of keepEmpty.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTokens,
    testing::Values(SplitCase{"Empty", "", " ", "", "", false, V{}}, SplitCase{"EmptyKeep", "", " ", "", "", true, V{}},
                    SplitCase{"OnlyDelimiters", "   ", " ", "", "", false, V{}},
                    SplitCase{"OnlyDelimitersKeep", "   ", " ", "", "", true, V{}},
                    SplitCase{"DelimiterRuns", "  a  b  ", " ", "", "", false, V{"a", "b"}},
                    SplitCase{"DelimiterRunsKeep", "  a  b  ", " ", "", "", true, V{"a", "b"}},
                    SplitCase{"TabIsNoDelimiter", "a\tb", " ", "", "", false, V{"a\tb"}},
                    SplitCase{"TabBetweenBlanks", "a \t b", " ", "", "", false, V{"a", "b"}},
                    SplitCase{"TabBetweenBlanksKeep", "a \t b", " ", "", "", true, V{"a", "", "b"}},
                    SplitCase{"CommaDelimiterTrimsBlanks", "a , b", ",", "", "", false, V{"a", "b"}},
                    SplitCase{"NoDelimiters", "a b", "", "", "", false, V{"a b"}},
                    SplitCase{"NoDelimitersBlankOnly", "  ", "", "", "", false, V{}},
                    SplitCase{"NoDelimitersBlankOnlyKeep", "  ", "", "", "", true, V{""}},
                    SplitCase{"ThreadLikeRecord", "(12 fluid 7 1", " ", "", "", false, V{"(12", "fluid", "7", "1"}},
                    SplitCase{"QuotedPieceJoins", "ab'c d'e", " ", "'", "", false, V{"abc de"}},
                    SplitCase{"QuotedPieceJoinsNotKeep", "ab'c d'e", " ", "'", "", true, V{"ab", "c d", "e"}},
                    SplitCase{"QuotedToken", "x 'c d' y", " ", "'", "", false, V{"x", "c d", "y"}},
                    SplitCase{"QuotedBlanksTrimmed", "' a '", " ", "'", "", false, V{"a"}},
                    SplitCase{"TouchingQuotes", "'a''b'", " ", "'", "", false, V{"ab"}},
                    SplitCase{"EmptyQuotes", "a '' b", " ", "'", "", false, V{"a", "b"}},
                    SplitCase{"EmptyQuotesKeep", "a '' b", " ", "'", "", true, V{"a", "", "b"}},
                    SplitCase{"OtherQuoteInsideQuote", "'a~b' z", " ", "'~", "", false, V{"a~b", "z"}},
                    SplitCase{"QuoteAlsoDelimiter", "a'b c'd", " '", "'", "", false, V{"a", "b", "c", "d"}},
                    SplitCase{"UnclosedQuote", "'abc", " ", "'", "", false, V{"abc"}},
                    SplitCase{"UnclosedQuoteKeep", "'abc", " ", "'", "", true, V{"abc"}},
                    SplitCase{"UnclosedQuoteAfterToken", "x 'abc d", " ", "'", "", false, V{"x", "abc d"}},
                    SplitCase{"LoneQuoteAtEnd", "ab '", " ", "'", "", false, V{"ab"}},
                    SplitCase{"LoneQuoteAtEndKeep", "ab '", " ", "'", "", true, V{"ab", ""}},
                    SplitCase{"TerminatorInsideToken", "ab#cd ef", " ", "", "#", false, V{"ab"}},
                    SplitCase{"TerminatorStartsPiece", "ab #cd", " ", "", "#", false, V{"ab"}},
                    SplitCase{"TerminatorStartsPieceKeep", "ab #cd", " ", "", "#", true, V{"ab", ""}},
                    SplitCase{"TerminatorFirst", "#ab", " ", "", "#", false, V{}},
                    SplitCase{"TerminatorFirstKeep", "#ab", " ", "", "#", true, V{""}},
                    SplitCase{"TerminatorAfterQuote", "'a'#b", " ", "'", "#", false, V{"a"}},
                    SplitCase{"TerminatorAfterQuoteKeep", "'a'#b", " ", "'", "#", true, V{"a", ""}},
                    SplitCase{"TerminatorQuoted", "a 'b#c' #d", " ", "'", "#", false, V{"a", "b#c"}},
                    SplitCase{"TerminatorAlsoDelimiterEndsPiece", "a,b", " ,", "", ",", false, V{"a"}},
                    SplitCase{"TerminatorAlsoDelimiterSkipped", "a ,b", " ,", "", ",", false, V{"a", "b"}},
                    SplitCase{"TerminatorAlsoDelimiterLeading", "#a b", " #", "", "#", false, V{"a", "b"}},
                    // Bytes above 0x7F and NUL are ordinary bytes; only the trim set strips.
                    SplitCase{"HighBytesAndNul", std::string("\xe9t\xe9 \x00z\x80", 7), " ", "", "", false,
                              V{"\xe9t\xe9", std::string("\x00z\x80", 3)}},
                    SplitCase{"AllTrimBytesStripped", "\t\n\v\f\r a\tb \r\n", ",", "", "", false, V{"a\tb"}}),
    [](const testing::TestParamInfo<SplitCase>& row) { return std::string(row.param.name); });

// One text with the results of both trims, each of which works at a single end: "xxaxbxx" with the
// set "x" gives "axbxx" on the left and "xxaxb" on the right, and the inner x stays.
struct TrimCase {
    const char* name;
    std::string text;
    // Taken as a set of bytes, not as a prefix or suffix: "---" strips the two dashes of "--a--"
    // although it is longer than either run. An empty set strips nothing.
    std::string set;
    std::string left;
    std::string right;
};

TEST(Trim, StripsOnlyBytesOfTheSetAtItsOwnEnd) {
    const TrimCase cases[] = {
        {"empty", "", " ", "", ""},
        {"allInSet", " \t ", " \t", "", ""},
        {"bothEnds", "xxaxbxx", "x", "axbxx", "xxaxb"},
        {"emptySet", " a ", "", " a ", " a "},
        {"repeatedSetBytes", "--a--", "---", "a--", "--a"},
        {"highBytes",
         "\xff\xfe"
         "a\xfe",
         "\xfe\xff", "a\xfe",
         "\xff\xfe"
         "a"},
    };
    for (const TrimCase& c : cases) {
        // All rows share one test, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        // Copied before the calls, so that the last check can show that neither trim changed its
        // argument.
        const std::string before = c.text;
        EXPECT_EQ(trimLeft(c.text, c.set), c.left);
        EXPECT_EQ(trimRight(c.text, c.set), c.right);
        EXPECT_EQ(c.text, before);
    }
}

}  // namespace
}  // namespace gtm::import
