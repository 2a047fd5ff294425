#pragma once

#include <cstdint>

namespace zelvor {

// Integer attributes of a face zone; the value is the column of
// /zones/face/info in a case file.
enum class CffFaceZoneInfoType : std::int32_t {
    ElementType = 0,
    Excluded = 1,  // greater than 0: the zone stays out of the location model
    ParentZone = 2,
    ChildCount = 3,
    PartnerZone = 4,    // id of the zone's partner face zone, 0 for none
    ReportedValue = 5,  // value handed to the model with the zone
};

inline constexpr int kFaceZoneInfoCount = 6;

}  // namespace zelvor
