#pragma once

#include <cstdint>

namespace zelvor {

// The classes of zones that listZoneIds lists.
enum class CffZoneClass : std::int32_t {
    Face = 2,
    Cell = 3,
};

}  // namespace zelvor
