#pragma once

#include <string>
#include <vector>

#include "cff-location-model/IModelSink.h"
#include "cff-location-model/host/HostExport.h"

namespace gtm::host {

// A sink that records every call as one line of text, in call order, e.g.
// "addZone(3, inlet, 1, velocity-inlet, 0)" or "addZonePair(8, 3, true)".
// Tests compare the whole sequence.
class CFF_HOST_EXPORT RecordingSink : public IModelSink {
public:
    void beginModel(const std::string& sourceName) override;
    void addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                 std::int32_t value) override;
    void addMarkedZone(std::int32_t zoneId) override;
    void setMaxZoneSize(std::int32_t size) override;
    void addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) override;
    void addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) override;

    const std::vector<std::string>& calls() const noexcept { return calls_; }

protected:
    // Called after each call is recorded; a test sink overrides it to throw
    // on a chosen call.
    virtual void afterCall() {}

private:
    std::vector<std::string> calls_;
};

}  // namespace gtm::host
