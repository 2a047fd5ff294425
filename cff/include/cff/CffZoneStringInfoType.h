#pragma once

#include <cstdint>

namespace zelvor {

// Text attributes of a zone.
enum class CffZoneStringInfoType : std::int32_t {
    Name = 0,
    Type = 1,
};

}  // namespace zelvor
