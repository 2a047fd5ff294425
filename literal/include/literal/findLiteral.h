#pragma once

#include <cstddef>
#include <string_view>

namespace cfftext {

// Byte position of the first occurrence of pattern in text, or
// std::string_view::npos; an empty pattern is found at 0. Bytes are compared
// exactly. Linear in the length of text for patterns of up to 32 bytes, and
// reads no byte outside text.
std::size_t findLiteral(std::string_view text, std::string_view pattern) noexcept;

}  // namespace cfftext
