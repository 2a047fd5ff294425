#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cfftools {

// Standard base64 (RFC 4648, with padding): how case descriptions carry bytes
// that JSON strings cannot, such as settings text that is not UTF-8.
std::string base64Encode(std::string_view bytes);

// Nothing when text is not canonical padded base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace cfftools
