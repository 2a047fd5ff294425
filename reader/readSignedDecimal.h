#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

SignedDecimal readSignedDecimal(std::string_view text);

}  // namespace gtm::import
