#pragma once

#include <cstdint>

namespace zelvor {

// Integer attributes of a cell zone; the value is the column of
// /zones/cell/info in a case file.
enum class CffCellZoneInfoType : std::int32_t {
    ElementType = 0,
    Excluded = 1,  // greater than 0: the zone stays out of the location model
};

inline constexpr int kCellZoneInfoCount = 2;

}  // namespace zelvor
