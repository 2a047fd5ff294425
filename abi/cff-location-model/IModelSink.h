#pragma once

#include <cstdint>
#include <string>

namespace gtm {

// The zone kinds of IModelSink::addZone.
inline constexpr std::int32_t kFaceZoneKind = 1;
inline constexpr std::int32_t kCellZoneKind = 2;

// The host's location model as a model reader fills it. The virtual
// operations are declared in the order of the host's table, so that a host
// built elsewhere and a reader built here agree on every slot.
class IModelSink {
public:
    // Slot 1: starts a new model. The host calls it; readers never do.
    virtual void beginModel(const std::string& sourceName) = 0;

    // kind: 1 face zone, 2 cell zone. value: the face zone's reported value,
    // -1 for a cell zone. The strings are valid for the call only.
    virtual void addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                         std::int32_t value) = 0;
    virtual void addMarkedZone(std::int32_t zoneId) = 0;
    virtual void setMaxZoneSize(std::int32_t size) = 0;
    virtual void addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) = 0;
    virtual void addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) = 0;

    virtual ~IModelSink() = default;
};

}  // namespace gtm
