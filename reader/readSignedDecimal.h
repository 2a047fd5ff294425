#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "characterClasses.h"

namespace gtm::import {

// The leading number of a text, read as the C library's strtol and formatted
// stream extraction read a decimal int: white space, an optional sign, then
// digits, up to the first byte that is no digit. The one reader of zone ids:
// the scans raise where it finds no digit or a value beyond 32 bits
// (parseZoneId), the catalogue skips such records (readThreadRecord).
struct SignedDecimal {
    bool digits = false;      // at least one digit was read
    bool outOfRange = false;  // the value lies outside the signed 32-bit range
    std::int32_t value = 0;   // the value, when there are digits and it is in range
    std::size_t end = 0;      // offset of the first byte after what was read
};

inline SignedDecimal readSignedDecimal(std::string_view text) {
    SignedDecimal result;
    std::size_t pos = 0;
    while (pos < text.size() && isWhiteSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The magnitude stops growing once it has passed the limit, so a digit
    // run of any length neither overflows nor changes the outcome; every digit
    // is still consumed.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        result.digits = true;
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
    }
    result.end = pos;
    result.outOfRange = magnitude > limit;
    if (!result.outOfRange) {
        result.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }
    return result;
}

}  // namespace gtm::import
