#pragma once

#include <cstdint>

namespace zelvor {

// Element counts of a zone; the value is the column of /zones/<class>/size.
enum class CffZoneSizeType : std::int32_t {
    FirstIndex = 0,
    LastIndex = 1,
    NodeCount = 2,
    ElementCount = 3,  // the zone size the location model works with
};

inline constexpr int kZoneSizeCount = 4;

}  // namespace zelvor
