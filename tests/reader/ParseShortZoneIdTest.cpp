#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "reader/parseShortZoneId.h"

namespace gtm::import {
namespace {

// The reader loads the eight bytes before a field's end, so every field is
// read behind bytes that must not leak into it: digits, NUL, 0xff.
const std::string kPrefixes[] = {"99999999", std::string(8, '\0'), std::string(8, '\xff'), "(dual-1 "};

std::int32_t readAfterEachPrefix(const std::string& field) {
    std::int32_t first = 0;
    for (std::size_t p = 0; p < std::size(kPrefixes); ++p) {
        const std::string text = kPrefixes[p] + field;
        const std::int32_t id = parseShortZoneId(text.data() + text.size(), field.size());
        if (p == 0) {
            first = id;
        } else {
            EXPECT_EQ(id, first) << "after prefix " << p;
        }
    }
    return first;
}

TEST(ParseShortZoneId, ReadsUpToEightPlainDigits) {
    const struct {
        const char* field;
        std::int32_t id;
    } cases[] = {
        {"0", 0},
        {"7", 7},
        {"10", 10},
        {"007", 7},
        {"123", 123},
        {"98765", 98765},
        {"1234567", 1234567},
        {"12345678", 12345678},
        {"00000001", 1},
        {"99999999", 99999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(readAfterEachPrefix(c.field), c.id);
    }
}

TEST(ParseShortZoneId, LeavesEverythingElseToTheFullConversion) {
    // Signs, white space, bytes next to '0' and '9', parentheses, bytes
    // whose high nibble is 3 but that are no digit, and lengths 0 and 9.
    for (const char* field : {"", "123456789", "+5", "-5", "5x", "x5", " 5", "5\t", "/", ":", "(3", "3)", "12;4", "1?",
                              "\x30\x3f", "4\xb5", "\xf9"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(readAfterEachPrefix(field), kNotShortZoneId);
    }
}

// Every byte value at every place of fields of every length: a field is read
// exactly when all its bytes are digits, and then to its decimal value.
TEST(ParseShortZoneId, AnyNonDigitAnywhereIsRejected) {
    std::mt19937 random(8);
    std::uniform_int_distribution<int> digit('0', '9');
    for (std::size_t length = 1; length <= 8; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string field(length, '0');
                for (char& c : field) {
                    c = static_cast<char>(digit(random));
                }
                field[at] = static_cast<char>(byte);
                const bool digits = byte >= '0' && byte <= '9';
                const std::int32_t expected = digits ? static_cast<std::int32_t>(std::stol(field)) : kNotShortZoneId;
                const std::string text = "99999999" + field;
                ASSERT_EQ(parseShortZoneId(text.data() + text.size(), length), expected)
                    << "length " << length << ", byte " << byte << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace gtm::import
