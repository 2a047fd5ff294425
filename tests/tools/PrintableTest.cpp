/*
 * Tables of raw byte strings pin down how text is made fit to print: what gets escaped, what
 * counts as valid UTF-8 and how many terminal columns a string takes. Well-formed printable text
 * has to come back unchanged, while control characters and malformed bytes come back as \xNN with
 * upper-case digits. A trace ties a failed comparison to its input.
 */
#include "tools/common/utf8.h"
#include "tools/report/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintableCase {
    const char* name;
    // Built from a bare literal, the string would end at the first zero byte, so the NUL row
    // passes its length, 3.
    std::string bytes;
    std::string expected;
};

TEST(Printable, KeepsValidTextAndEscapesEverythingElse) {
    // Doubling the backslash keeps escapes distinct from text: a newline byte gives \x0A, but
    // those four characters typed out would give \\x0A.
    const PrintableCase cases[] = {
        {"ascii", "wall-1", "wall-1"},
        {"empty", "", ""},
        {"two-byte", "K\xC3\xBChler", "K\xC3\xBChler"},
        {"three-byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"backslash doubled", "a\\b", "a\\\\b"},
        {"newline and tab", "a\nb\tc", "a\\x0Ab\\x09c"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "\x7F", "\\x7F"},
        {"C1 control", "\xC2\x85", "\\xC2\\x85"},
        {"lone continuation", "\x80", "\\x80"},
        {"invalid lead", "\xFF\xFE", "\\xFF\\xFE"},
        {"truncated at end", "ab\xC3", "ab\\xC3"},
        {"truncated before ascii", "\xE2\x82x", "\\xE2\\x82x"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"overlong three-byte", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cffreport::printable(c.bytes), c.expected);
    }
}

TEST(Utf8, ValidOnlyWithoutBadSequences) {
    EXPECT_TRUE(cfftools::isValidUtf8(""));
    // The length is 1 + 1 + 3 + 4 = 9 bytes; the embedded NUL is valid and must not end the check
    // early.
    EXPECT_TRUE(cfftools::isValidUtf8(std::string("a\0\xE2\x82\xAC\xF4\x8F\xBF\xBF", 9)));
    for (const char* bad : {"\x80", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cfftools::isValidUtf8(bad));
    }
}

TEST(Printable, WidthIsWhatATerminalShows) {
    const struct {
        const char* name;
        std::string text;
        // Columns, neither bytes nor code points: the combining accent row has 8 bytes and 7 code
        // points but takes 6 columns.
        std::size_t width;
    } cases[] = {
        {"ascii", "abc", 3},
        {"controls take no column", std::string("a\tb\x7f\0c", 6), 3},
        {"accented", "K\xC3\xBChler", 6},
        {"combining accent", "Ku\xCC\x88hler", 6},
        {"CJK", "\xE6\xB8\xA9\xE5\xBA\xA6", 4},
        {"emoji", "\xF0\x9F\x98\x80!", 3},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cffreport::displayWidth(c.text), c.width);
    }
}

}  // namespace
