/*
 * Records the calls of a model reader in a CollectedModel. Zones, marked zones, pairs and links
 * are appended in call order, duplicates included, while the maximum zone size keeps the last
 * value set.
 */
#include "cff-location-model/host/CollectingSink.h"

namespace gtm::host {

void CollectingSink::beginModel(const std::string& sourceName) {
    // Starts afresh, so a sink used for a second model keeps nothing of the first.
    model_ = CollectedModel{};
    model_.source = sourceName;
}

void CollectingSink::addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                             std::int32_t value) {
    model_.zones.push_back(CollectedZone{zoneId, name, kind, type, value});
}

void CollectingSink::addMarkedZone(std::int32_t zoneId) { model_.markedZones.push_back(zoneId); }

void CollectingSink::setMaxZoneSize(std::int32_t size) { model_.maxZoneSize = size; }

void CollectingSink::addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) {
    model_.pairs.push_back(CollectedPair{partnerId, faceZoneId, periodic});
}

void CollectingSink::addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) {
    model_.links.push_back(CollectedLink{cellZoneId, faceZoneId, side});
}

}  // namespace gtm::host
