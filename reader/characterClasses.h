#pragma once

#include "ByteSet.h"

namespace gtm::import {

// White space wherever the reader meets it: what the C library's and the
// streams' classic locale count as space, and what tokens are stripped of.
inline constexpr ByteSet kWhiteSpace{" \t\n\v\f\r"};

constexpr bool isWhiteSpace(char byte) { return kWhiteSpace.contains(byte); }

constexpr bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// What ends a word of a thread record: white space, or the ")" that ends the
// record's body.
inline constexpr ByteSet kWordEnds = [] {
    ByteSet ends = kWhiteSpace;
    ends.add(")");
    return ends;
}();

}  // namespace gtm::import
