#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gtm::import {

// The leading number of a text as the C library and formatted stream
// extraction read a decimal int: white space " \t\n\v\f\r", an optional sign,
// then digits.
struct SignedDecimal {
    bool digits = false;      // at least one digit was read
    bool outOfRange = false;  // the value lies outside the signed 32-bit range
    std::int32_t value = 0;   // the value, or on outOfRange the extreme of the sign's side
    std::size_t end = 0;      // offset of the first byte after what was read
};

SignedDecimal readSignedDecimal(std::string_view text, std::size_t from);

}  // namespace gtm::import
