#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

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

constexpr std::uint64_t kUntouched = 777;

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
    std::uint64_t offset = kUntouched;
    EXPECT_EQ(scanner.search(c.text, offset, false), c.found);
    EXPECT_EQ(offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerSearch, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& param) { return param.param.name; });

TEST(Scanner, OffsetIsRelativeToTheViewSearched) {
    // Callers search the rest of a text in place; the offset counts from the
    // start of the view, not of the whole text.
    const std::string text = "(39 (1 a b)(39 (2 c d)";
    const gtm::Scanner scanner("(39 (");
    std::uint64_t offset = 0;
    ASSERT_TRUE(scanner.search(std::string_view(text).substr(5), offset, false));
    EXPECT_EQ(offset, 6u);
}

TEST(Scanner, AgreesWithAPlainSearchOnShortAndLongPatterns) {
    // Short patterns and long ones take different search paths; a two-letter
    // alphabet makes partial matches and overlaps frequent for both.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> letter(0, 1);
    const auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += letter(random) == 0 ? 'a' : 'b';
        }
        return text;
    };
    for (const std::size_t patternLength : {1u, 2u, 5u, 31u, 32u, 33u, 40u}) {
        for (int round = 0; round < 200; ++round) {
            std::string text = randomText(static_cast<std::size_t>(round) % 120);
            // Mostly aaa...ab so that the long patterns are found now and then.
            std::string pattern(patternLength - 1, 'a');
            pattern += round % 3 == 0 ? 'a' : 'b';
            if (round % 4 == 0) {
                text.insert(text.size() / 2, pattern);
            }
            SCOPED_TRACE("pattern length " + std::to_string(patternLength) + ", text " + text);
            const gtm::Scanner scanner(pattern);
            std::uint64_t offset = kUntouched;
            const std::size_t expected = text.find(pattern);
            ASSERT_EQ(scanner.search(text, offset, false), expected != std::string::npos);
            ASSERT_EQ(offset, expected == std::string::npos ? kUntouched : expected);
        }
    }
}

// A text that ends right before an unreadable page: a search that reads one
// byte past the end of its view faults instead of passing by chance.
class TextBeforeAGuardPage {
public:
    TextBeforeAGuardPage() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* const memory = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        base_ = static_cast<char*>(memory);
        if (mprotect(base_ + page_, page_, PROT_NONE) != 0) {
            throw std::runtime_error("mprotect failed");
        }
    }
    ~TextBeforeAGuardPage() { munmap(base_, 2 * page_); }
    TextBeforeAGuardPage(const TextBeforeAGuardPage&) = delete;
    TextBeforeAGuardPage& operator=(const TextBeforeAGuardPage&) = delete;

    std::string_view place(const std::string& text) {
        char* const start = base_ + page_ - text.size();
        text.copy(start, text.size());
        return {start, text.size()};
    }

private:
    std::size_t page_;
    char* base_ = nullptr;
};

TEST(Scanner, AgreesWithAPlainSearchOnTextsDenseInTheLeadingBytes) {
    // Short patterns are filtered on their first two bytes sixteen starts at
    // a time, then the rest is compared; texts made of the pattern's own
    // bytes put candidates, partial matches and hits on every position of a
    // block, at block edges and in the tail after the last full block.
    std::mt19937 random(39);
    TextBeforeAGuardPage guarded;
    const std::string alphabet = "(39 )";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (const std::string pattern : {"(3", "((", "(39", "(39 (", "(39 (39 (39 (39 (39 (39 ((39 (3"}) {
        for (std::size_t length = 0; length <= 70; ++length) {
            for (int round = 0; round < 40; ++round) {
                std::string text;
                for (std::size_t i = 0; i < length; ++i) {
                    text += alphabet[pick(random)];
                }
                if (round % 2 == 0 && length >= pattern.size()) {
                    const std::size_t at = static_cast<std::size_t>(round / 2) % (length - pattern.size() + 1);
                    text.replace(at, pattern.size(), pattern);
                }
                SCOPED_TRACE("pattern \"" + pattern + "\", text \"" + text + "\"");
                const std::string_view view = guarded.place(text);
                const gtm::Scanner scanner(pattern);
                std::uint64_t offset = kUntouched;
                const std::size_t expected = view.find(pattern);
                ASSERT_EQ(scanner.search(view, offset, false), expected != std::string_view::npos);
                ASSERT_EQ(offset, expected == std::string_view::npos ? kUntouched : expected);
            }
        }
    }
}

TEST(Scanner, TheReservedFlagIsRefused) {
    const gtm::Scanner scanner("a");
    std::uint64_t offset = 0;
    try {
        scanner.search("abc", offset, true);
        FAIL() << "search with the flag set returned";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "gtm::Scanner::search: the flag is reserved and must be false");
    }
}

}  // namespace
