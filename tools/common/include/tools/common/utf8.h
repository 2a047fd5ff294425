#pragma once

#include <cstddef>
#include <string_view>

namespace cfftools {

// Length of the valid UTF-8 sequence that starts at bytes[pos], or 0 when the
// byte there does not start one (overlong forms, surrogates and code points
// above U+10FFFF are not valid).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t pos);

bool isValidUtf8(std::string_view bytes);

}  // namespace cfftools
