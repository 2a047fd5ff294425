#include "reader/readSignedDecimal.h"

#include <limits>

#include "reader/ByteSet.h"

namespace gtm::import {

SignedDecimal readSignedDecimal(std::string_view text, std::size_t from) {
    SignedDecimal result;
    std::size_t pos = from;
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
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
    std::int64_t magnitude = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        result.digits = true;
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
    }
    result.end = pos;
    if (magnitude > limit) {
        result.outOfRange = true;
        result.value = negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    } else {
        result.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }
    return result;
}

}  // namespace gtm::import
