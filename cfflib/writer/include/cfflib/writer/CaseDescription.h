#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cff/CffCellZoneInfoType.h"
#include "cff/CffFaceZoneInfoType.h"
#include "cff/CffZoneSizeType.h"

namespace zelvor {

struct CaseFaceZone {
    std::int32_t id = 0;
    std::string name;
    std::string type;
    std::array<std::int32_t, kFaceZoneInfoCount> info{};  // indexed by CffFaceZoneInfoType
    std::array<std::uint64_t, kZoneSizeCount> size{};     // indexed by CffZoneSizeType
    std::vector<std::int32_t> cells0;                     // cell zones on side 0
    std::vector<std::int32_t> cells1;                     // cell zones on side 1
};

struct CaseCellZone {
    std::int32_t id = 0;
    std::string name;
    std::string type;
    std::array<std::int32_t, kCellZoneInfoCount> info{};  // indexed by CffCellZoneInfoType
    std::array<std::uint64_t, kZoneSizeCount> size{};
};

// A whole case file in memory, as writeCaseFile lays it out.
struct CaseDescription {
    std::vector<CaseFaceZone> faceZones;
    std::vector<CaseCellZone> cellZones;
    // Settings blocks by name, exact bytes (any value, NUL included).
    std::vector<std::pair<std::string, std::string>> settings;
};

}  // namespace zelvor
