#pragma once

#include <cstdint>
#include <string>

#include "cff-location-model/IModelSink.h"

namespace cffbench {

// A sink that only counts what it is told, so that a benchmark of the build
// measures the reader and not the host's model. The checksum touches every
// argument, which keeps the compiler from dropping any of the calls' work.
class CountingSink final : public gtm::IModelSink {
public:
    void beginModel(const std::string&) override {}
    void addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                 std::int32_t value) override {
        ++zones;
        checksum += static_cast<std::uint64_t>(zoneId + kind + value) + name.size() + type.size();
    }
    void addMarkedZone(std::int32_t zoneId) override {
        ++markedZones;
        checksum += static_cast<std::uint64_t>(zoneId);
    }
    void setMaxZoneSize(std::int32_t size) override { checksum += static_cast<std::uint64_t>(size); }
    void addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) override {
        ++pairs;
        checksum += static_cast<std::uint64_t>(partnerId + faceZoneId) + (periodic ? 1u : 0u);
    }
    void addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) override {
        ++links;
        checksum += static_cast<std::uint64_t>(cellZoneId + faceZoneId + side);
    }

    std::uint64_t zones = 0;
    std::uint64_t markedZones = 0;
    std::uint64_t pairs = 0;
    std::uint64_t links = 0;
    std::uint64_t checksum = 0;
};

}  // namespace cffbench
