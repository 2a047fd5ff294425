#pragma once

#include <cstddef>

namespace cfftest {

// The element of a case description's per-kind array (info, size) for kind.
template <typename Array, typename Kind>
auto& at(Array& values, Kind kind) {
    return values[static_cast<std::size_t>(kind)];
}

}  // namespace cfftest
