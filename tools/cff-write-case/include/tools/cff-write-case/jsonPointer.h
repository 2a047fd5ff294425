#pragma once

#include <string>
#include <string_view>

namespace cffwrite {

// path extended by one member name or array index, escaped as a JSON pointer
// token ("~" as "~0", "/" as "~1").
std::string childPath(const std::string& path, std::string_view token);
std::string childPath(const std::string& path, std::size_t index);

}  // namespace cffwrite
