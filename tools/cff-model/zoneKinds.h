#pragma once

#include <cstdint>

namespace cffmodel {

// The zone kinds a reader reports to its sink (CollectedZone::kind).
inline constexpr std::int32_t kFaceZoneKind = 1;
inline constexpr std::int32_t kCellZoneKind = 2;

}  // namespace cffmodel
