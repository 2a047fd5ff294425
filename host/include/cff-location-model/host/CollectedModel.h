#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gtm::host {

struct CollectedZone {
    std::int32_t id = 0;
    std::string name;
    std::int32_t kind = 0;  // 1 face zone, 2 cell zone
    std::string type;
    std::int32_t value = 0;
};

struct CollectedLink {
    std::int32_t cellZoneId = 0;
    std::int32_t faceZoneId = 0;
    std::int32_t side = 0;
};

struct CollectedPair {
    std::int32_t partnerId = 0;
    std::int32_t faceZoneId = 0;
    bool periodic = false;
};

// A location model exactly as a reader reported it, in report order.
struct CollectedModel {
    std::string source;
    std::vector<CollectedZone> zones;
    std::vector<CollectedLink> links;
    std::vector<CollectedPair> pairs;
    std::optional<std::int32_t> maxZoneSize;
    std::vector<std::int32_t> markedZones;
};

}  // namespace gtm::host
