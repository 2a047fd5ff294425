#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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

// A run of digits read back from its end, alone and two at a time: every
// length from one to ten, behind every byte value that is no digit (bytes
// from 0xfa carry when six is added to them), the bytes before that random.
// Runs of up to seven digits are read to their value, longer ones are left
// to the full conversion.
TEST(ParseDigitsEndingAt, ReadsTheRunBeforeAnEnd) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> digit('0', '9');
    std::uniform_int_distribution<int> anyByte(0, 255);
    struct Run {
        std::string text;  // ends with the run
        std::int32_t id;   // kNotShortZoneId for eight digits or more
    };
    std::vector<Run> runs;
    for (std::size_t length = 1; length <= 10; ++length) {
        for (int before = 0; before < 256; ++before) {
            if (before >= '0' && before <= '9') {
                continue;
            }
            std::string text(8, ' ');
            for (char& c : text) {
                c = static_cast<char>(anyByte(random));
            }
            text += static_cast<char>(before);
            std::string field(length, '0');
            for (char& c : field) {
                c = static_cast<char>(digit(random));
            }
            runs.push_back({text + field, length <= 7 ? static_cast<std::int32_t>(std::stol(field)) : kNotShortZoneId});
        }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& first = runs[i];
        const Run& second = runs[(i * 7919 + 13) % runs.size()];
        SCOPED_TRACE(::testing::PrintToString(first.text) + " and " + ::testing::PrintToString(second.text));
        const char* const firstEnd = first.text.data() + first.text.size();
        const char* const secondEnd = second.text.data() + second.text.size();
        ASSERT_EQ(parseDigitsEndingAt(firstEnd), first.id);
        std::int32_t both[2] = {};
        const bool read = parseTwoDigitRunsEndingAt(firstEnd, secondEnd, both);
        ASSERT_EQ(read, first.id != kNotShortZoneId && second.id != kNotShortZoneId);
        if (read) {
            ASSERT_EQ(both[0], first.id);
            ASSERT_EQ(both[1], second.id);
        }
    }
}

}  // namespace
}  // namespace gtm::import
