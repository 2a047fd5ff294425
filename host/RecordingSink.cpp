/*
 * Turns each model callback into one text line, the method name with its arguments in parentheses,
 * and appends it to a list shared by all of them. Each method pushes its line first and runs the
 * afterCall hook last, so if an override throws, the call that triggered it is already recorded.
 */
#include "cff-location-model/host/RecordingSink.h"

namespace gtm::host {

namespace {

std::string number(std::int32_t value) { return std::to_string(value); }

}  // namespace

void RecordingSink::beginModel(const std::string& sourceName) {
    calls_.push_back("beginModel(" + sourceName + ")");
    afterCall();
}

void RecordingSink::addZone(std::int32_t zoneId, const std::string& name, std::int32_t kind, const std::string& type,
                            std::int32_t value) {
    // Name and type go in unquoted, so a comma inside either looks like an argument separator.
    calls_.push_back("addZone(" + number(zoneId) + ", " + name + ", " + number(kind) + ", " + type + ", " +
                     number(value) + ")");
    afterCall();
}

void RecordingSink::addMarkedZone(std::int32_t zoneId) {
    calls_.push_back("addMarkedZone(" + number(zoneId) + ")");
    afterCall();
}

void RecordingSink::setMaxZoneSize(std::int32_t size) {
    calls_.push_back("setMaxZoneSize(" + number(size) + ")");
    afterCall();
}

void RecordingSink::addZonePair(std::int32_t partnerId, std::int32_t faceZoneId, bool periodic) {
    // The parentheses are needed because + binds tighter than ?:.
    calls_.push_back("addZonePair(" + number(partnerId) + ", " + number(faceZoneId) + ", " +
                     (periodic ? "true" : "false") + ")");
    afterCall();
}

void RecordingSink::addFaceCellLink(std::int32_t cellZoneId, std::int32_t faceZoneId, std::int32_t side) {
    calls_.push_back("addFaceCellLink(" + number(cellZoneId) + ", " + number(faceZoneId) + ", " + number(side) + ")");
    afterCall();
}

}  // namespace gtm::host
