#pragma once

#include <string>
#include <string_view>

namespace cffwrite {

// Extends path, a JSON pointer, by one member name or array index, escaped
// as a pointer token ("~" as "~0", "/" as "~1"), in time of the token alone.
void appendToken(std::string& path, std::string_view token);

// path extended by one member name or array index, escaped as a JSON pointer
// token.
std::string childPath(const std::string& path, std::string_view token);
std::string childPath(const std::string& path, std::size_t index);

}  // namespace cffwrite
