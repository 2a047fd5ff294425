/*
 * Answers zone queries from case_, which stays empty until a derived provider fills it. Each query
 * writes its log line before it touches its output, so the log shows the state the caller passed
 * in, and a call that finds nothing is recorded too. Kinds are compared as plain 32-bit numbers,
 * because the enums declare no names for their values.
 */
#include "tests/cff-standin/CffBase.h"

#include <utility>

namespace zelvor {
namespace {

using cffstandin::CallLog;
using cffstandin::StandInZone;

// The kinds this library knows of its callers; every other kind reads 0.
constexpr std::int32_t kFaceZones = 2;
constexpr std::int32_t kCellZones = 3;
// Compared in both the face and the cell query, so the two kinds share this number.
constexpr std::int32_t kExcludedInfo = 1;
constexpr std::int32_t kPartnerInfo = 4;
constexpr std::int32_t kReportedInfo = 5;
// Equal numbers, such as this and kCellZones, do not clash: each is compared only with the kind of
// its own query.
constexpr std::int32_t kElementCount = 3;
constexpr std::int32_t kName = 0;
constexpr std::int32_t kType = 1;

// Takes any of the kind enums; zone 7 and kind 1 give "getCellZoneInfo 7 1" for that operation.
template <typename Kind>
std::string callLine(const char* operation, std::int32_t zoneId, Kind kind) {
    return std::string(operation) + " " + std::to_string(zoneId) + " " +
           std::to_string(static_cast<std::int32_t>(kind));
}

// A side that was not given and a side given without ids both add nothing.
void appendIds(const std::optional<std::vector<std::int32_t>>& side, std::vector<std::int32_t>& ids) {
    if (side) {
        ids.insert(ids.end(), side->begin(), side->end());
    }
}

}  // namespace

// A path of this library's own, so that a log shows the caller passing back
// what it was given.
const std::string CffBase::_defaultSettingsPath = "/stand-in/settings";

CffBase::CffBase(CallLog log) : log_(std::move(log)) {}

CffBase::~CffBase() = default;

bool CffBase::listZoneIds(CffZoneClass zoneClass, std::vector<std::int32_t>& ids) {
    const auto zoneClassValue = static_cast<std::int32_t>(zoneClass);
    log_.write("listZoneIds " + std::to_string(zoneClassValue) + CallLog::output(ids));
    // Another class is turned away after logging and before ids is touched.
    if (zoneClassValue != kFaceZones && zoneClassValue != kCellZones) {
        return false;
    }
    for (const StandInZone& zone : zoneClassValue == kFaceZones ? case_.faceZones : case_.cellZones) {
        ids.push_back(zone.id);
    }
    return true;
}

void CffBase::getFaceZoneInfo(std::int32_t zoneId, CffFaceZoneInfoType kind, std::int32_t& value) const {
    log_.write(callLine("getFaceZoneInfo", zoneId, kind));
    const StandInZone* const zone = case_.faceZone(zoneId);
    // Written before the zone is tested, so an unknown id and an unknown kind both read 0.
    value = 0;
    if (zone == nullptr) {
        return;
    }
    switch (static_cast<std::int32_t>(kind)) {
        case kExcludedInfo: value = zone->excluded; break;
        case kPartnerInfo: value = zone->partner; break;
        case kReportedInfo: value = zone->value; break;
        default: break;
    }
}

void CffBase::getCellZoneInfo(std::int32_t zoneId, CffCellZoneInfoType kind, std::int32_t& value) const {
    log_.write(callLine("getCellZoneInfo", zoneId, kind));
    const StandInZone* const zone = case_.cellZone(zoneId);
    value = zone != nullptr && static_cast<std::int32_t>(kind) == kExcludedInfo ? zone->excluded : 0;
}

void CffBase::getZoneSizeInfo(std::int32_t zoneId, CffZoneSizeType kind, std::uint64_t& size) const {
    log_.write(callLine("getZoneSizeInfo", zoneId, kind));
    // The lookup spans both lists and prefers the face zone when a face and a cell zone share the
    // id.
    const StandInZone* const zone = case_.zone(zoneId);
    size = zone != nullptr && static_cast<std::int32_t>(kind) == kElementCount ? zone->size : 0;
}

void CffBase::getZoneStringInfo(std::int32_t zoneId, CffZoneStringInfoType kind, std::string& text) const {
    log_.write(callLine("getZoneStringInfo", zoneId, kind) + CallLog::output(text));
    const StandInZone* const zone = case_.zone(zoneId);
    if (zone == nullptr) {
        return;
    }
    const std::int32_t kindValue = static_cast<std::int32_t>(kind);
    // For a kind that is neither name nor type this refers to the type, which the kind test below
    // then keeps out of text.
    const std::optional<std::string>& value = kindValue == kName ? zone->name : zone->type;
    if ((kindValue == kName || kindValue == kType) && value) {
        text += *value;
    }
}

void CffBase::getFaceCellZone0Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds) {
    log_.write("getFaceCellZone0Ids " + std::to_string(faceZoneId) + CallLog::output(cellZoneIds));
    // Sides are looked up among face zones alone, so a cell zone's id leaves the list as it is.
    if (const StandInZone* const zone = case_.faceZone(faceZoneId)) {
        appendIds(zone->side0, cellZoneIds);
    }
}

void CffBase::getFaceCellZone1Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds) {
    log_.write("getFaceCellZone1Ids " + std::to_string(faceZoneId) + CallLog::output(cellZoneIds));
    if (const StandInZone* const zone = case_.faceZone(faceZoneId)) {
        appendIds(zone->side1, cellZoneIds);
    }
}

}  // namespace zelvor

// Lets a test tell this library from the project's own once the dynamic
// linker has chosen one.
extern "C" __attribute__((visibility("default"))) const char cff_provider_stand_in[] = "stand-in";
