#pragma once

#include <cstdint>
#include <string_view>

namespace gtm::import {

// Converts a token the way std::stoi does: leading white space, an optional
// sign, decimal digits, the rest ignored. Raises std::invalid_argument with
// "invalid stoi argument" when no digit can be read and std::out_of_range
// with "stoi argument out of range" outside the signed 32-bit range.
std::int32_t parseZoneId(std::string_view token);

}  // namespace gtm::import
