/*
 * Fills in zone descriptions through chained setters and gathers them into one case description.
 * Each setter changes the zone held by the builder and returns the builder, so calls can follow
 * one another in any order, and a repeated call overwrites the earlier value. A finished builder
 * converts to a copy of its zone, which is how it enters the lists given to caseOf.
 */
#include "tests/support/CaseBuilders.h"

#include <utility>

namespace cfftest {

using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;

Face::Face(std::int32_t id, std::string name, std::string type) : ZoneBuilder(id, std::move(name), std::move(type)) {}

Face& Face::elementType(std::int32_t value) { return infoColumn(CffFaceZoneInfoType::ElementType, value); }

Face& Face::excluded(std::int32_t flag) { return infoColumn(CffFaceZoneInfoType::Excluded, flag); }

Face& Face::value(std::int32_t reported) { return infoColumn(CffFaceZoneInfoType::ReportedValue, reported); }

Face& Face::partner(std::int32_t partnerId) { return infoColumn(CffFaceZoneInfoType::PartnerZone, partnerId); }

// Replaces the whole list rather than adding to it.
Face& Face::side0(std::vector<std::int32_t> cellZones) {
    zone_.cells0 = std::move(cellZones);
    return *this;
}

Face& Face::side1(std::vector<std::int32_t> cellZones) {
    zone_.cells1 = std::move(cellZones);
    return *this;
}

Cell::Cell(std::int32_t id, std::string name, std::string type) : ZoneBuilder(id, std::move(name), std::move(type)) {}

Cell& Cell::elementType(std::int32_t value) { return infoColumn(CffCellZoneInfoType::ElementType, value); }

Cell& Cell::excluded(std::int32_t flag) { return infoColumn(CffCellZoneInfoType::Excluded, flag); }

zelvor::CaseDescription caseOf(std::vector<zelvor::CaseFaceZone> faces, std::vector<zelvor::CaseCellZone> cells,
                               Settings settings) {
    zelvor::CaseDescription description;
    description.faceZones = std::move(faces);
    description.cellZones = std::move(cells);
    description.settings = std::move(settings);
    return description;
}

// Leaves both zone lists empty.
zelvor::CaseDescription settingsOnly(Settings settings) { return caseOf({}, {}, std::move(settings)); }

}  // namespace cfftest
