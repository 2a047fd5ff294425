/*
 * Extends JSON pointers through nlohmann's json_pointer, which does the parsing and escaping: "/a"
 * extended by "b/c" gives "/a/b~1c".
 */
#include "tools/cff-write-case/jsonPointer.h"

#include <nlohmann/json.hpp>

namespace cffwrite {

using Pointer = nlohmann::json::json_pointer;

// path must be empty or a valid pointer, since the Pointer constructor throws on other text.
std::string childPath(const std::string& path, std::string_view token) {
    return (Pointer(path) / std::string(token)).to_string();
}

std::string childPath(const std::string& path, std::size_t index) { return (Pointer(path) / index).to_string(); }

}  // namespace cffwrite
