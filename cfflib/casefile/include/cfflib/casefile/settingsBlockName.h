#pragma once

#include <string_view>

namespace zelvor {

// A settings block is a dataset directly inside the settings group, so its
// name is a single link name: not empty, not "." or "..", without "/" (that
// would make it a path) and without NUL (HDF5 takes names as C strings and
// would cut the name short, reaching or writing some other block). The
// provider, the writer and the tools that build descriptions all hold names
// to this rule.
inline bool isSettingsBlockName(std::string_view name) noexcept {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The rule in words, for messages: "a settings block name must be ...".
inline constexpr std::string_view kSettingsBlockNameRule = "non-empty, not \".\" or \"..\", and hold no \"/\" or NUL";

}  // namespace zelvor
