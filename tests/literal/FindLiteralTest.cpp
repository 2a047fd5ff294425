#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "literal/findLiteral.h"
#include "literal/findLiteralFrom.h"

namespace cfftext {
namespace {

TEST(FindLiteral, SearchesTheViewItIsGiven) {
    // The reader searches the rest of a text in place; the position counts
    // from the start of the view, and nothing before or after it is seen.
    const std::string_view text = "(39 (1 a b)(39 (2 c d)(39";
    EXPECT_EQ(findLiteral(text.substr(5), "(39 ("), 6u);
    EXPECT_EQ(findLiteral(text.substr(12), "(39 ("), std::string_view::npos);
    EXPECT_EQ(findLiteral(text.substr(0, 14), "(39 (2"), std::string_view::npos);
    EXPECT_EQ(findLiteral(text.substr(3), ""), 0u);
}

TEST(FindLiteral, AgreesWithAPlainSearchOnShortAndLongPatterns) {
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
            ASSERT_EQ(findLiteral(text, pattern), text.find(pattern));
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

TEST(FindLiteral, AgreesWithAPlainSearchOnTextsDenseInTheLeadingBytes) {
    // Short patterns are filtered on their first two bytes sixteen starts at
    // a time, then the rest is compared; texts made of the pattern's own
    // bytes put candidates, partial matches and hits on every position of a
    // block, at block edges and in the tail after the last full block. The
    // search from a cursor tries its first block inline, so it is checked
    // from every start.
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
                ASSERT_EQ(findLiteral(view, pattern), view.find(pattern));
                for (std::size_t from = 0; from <= length; ++from) {
                    ASSERT_EQ(findLiteralFrom(view, pattern, from), view.find(pattern, from)) << "from " << from;
                }
            }
        }
    }
}

}  // namespace
}  // namespace cfftext
