/*
 * Checks gtm::Scanner's search against a table of patterns and texts, comparing both the result
 * and the offset, and then checks that a set flag is refused with an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "cff-location-model/Scanner.h"

namespace {

using namespace std::string_literals;

struct SearchCase {
    const char* name;
    std::string pattern;
    std::string text;
    bool found;
    std::uint64_t offset;  // expected on a hit; on a miss the offset stays untouched
};

// Larger than any offset the short texts below can give, so it can't be mistaken for a hit.
constexpr std::uint64_t kUntouched = 777;

// Strings holding a NUL need the s suffix; without it they would end at that byte. In
// OverlappingCandidates, "aab" matches two letters at 0 and fails on the third, yet the hit starts
// at 1, so a search that skipped the letters already matched would miss it.
const SearchCase kSearchCases[] = {
    {"HitAtStart", "(39 (", "(39 (5 wall inlet)", true, 0},
    {"HitInside", "69 (", "(x 69 (1 2))", true, 3},
    {"FirstOfSeveral", "ab", "xxabyyab", true, 2},
    {"OverlappingCandidates", "aab", "aaab", true, 1},
    {"WholeText", "abc", "abc", true, 0},
    {"Miss", "zz", "abc", false, kUntouched},
    {"EmptyText", "a", "", false, kUntouched},
    {"PatternLongerThanText", "abcdef", "abc", false, kUntouched},
    {"PrefixAtEndOnly", "abd", "xxab", false, kUntouched},
    {"CaseMatters", "ABC", "abc", false, kUntouched},
    {"NulInTextIsAByte", "b", "a\0b"s, true, 2},
    {"NulInPattern", "\0b"s, "a\0b"s, true, 1},
    {"HighByteInText", "\xFF("s, "x\xFF\xFF("s, true, 2},
};

// Test names and failure reports show the case's name, not its bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class ScannerSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(ScannerSearch, ReportsTheFirstOccurrence) {
    const SearchCase& c = GetParam();
    const gtm::Scanner scanner(c.pattern);
    // Set beforehand so that a miss which writes to the offset shows up.
    std::uint64_t offset = kUntouched;
    EXPECT_EQ(scanner.search(c.text, offset, false), c.found);
    EXPECT_EQ(offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerSearch, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& param) { return param.param.name; });

TEST(Scanner, TheReservedFlagIsRefused) {
    const gtm::Scanner scanner("a");
    std::uint64_t offset = 0;
    try {
        // "abc" does contain "a", so the flag is the one reason for this call to fail.
        scanner.search("abc", offset, true);
        FAIL() << "search with the flag set returned";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "gtm::Scanner::search: the flag is reserved and must be false");
    }
}

}  // namespace
