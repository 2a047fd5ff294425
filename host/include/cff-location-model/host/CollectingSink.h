#pragma once

#include <utility>

#include "cff-location-model/IModelSink.h"
#include "cff-location-model/host/CollectedModel.h"
#include "cff-location-model/host/HostExport.h"

namespace gtm::host {

// A sink that keeps the model it receives, for printing.
class CFF_HOST_EXPORT CollectingSink final : public IModelSink {
public:
    void beginModel(const std::string& sourceName) override;
    void addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                 std::int32_t value) override;
    void addMarkedZone(std::int32_t zoneId) override;
    void setMaxZoneSize(std::int32_t size) override;
    void addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) override;
    void addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) override;

    const CollectedModel& model() const noexcept { return model_; }
    // Hands the model over without a copy and leaves the sink empty.
    CollectedModel release() noexcept { return std::exchange(model_, CollectedModel{}); }

private:
    CollectedModel model_;
};

}  // namespace gtm::host
