#include "readSignedDecimal.h"

#include <limits>

#include "characterClasses.h"

namespace gtm::import {

SignedDecimal readSignedDecimal(std::string_view text) {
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
