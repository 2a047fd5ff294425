#include "tests/support/CaseBuilders.h"

#include <cstddef>
#include <utility>

namespace cfftest {
namespace {

template <typename Kind>
constexpr std::size_t column(Kind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

Face::Face(std::int32_t id, std::string name, std::string type) {
    zone_.id = id;
    zone_.name = std::move(name);
    zone_.type = std::move(type);
}

Face& Face::excluded(std::int32_t flag) {
    zone_.info[column(CffFaceZoneInfoType::Excluded)] = flag;
    return *this;
}

Face& Face::value(std::int32_t reported) {
    zone_.info[column(CffFaceZoneInfoType::ReportedValue)] = reported;
    return *this;
}

Face& Face::partner(std::int32_t partnerId) {
    zone_.info[column(CffFaceZoneInfoType::PartnerZone)] = partnerId;
    return *this;
}

Face& Face::size(std::uint64_t elements) {
    zone_.size[column(CffZoneSizeType::ElementCount)] = elements;
    return *this;
}

Face& Face::side0(std::vector<std::int32_t> cellZones) {
    zone_.cells0 = std::move(cellZones);
    return *this;
}

Face& Face::side1(std::vector<std::int32_t> cellZones) {
    zone_.cells1 = std::move(cellZones);
    return *this;
}

Cell::Cell(std::int32_t id, std::string name, std::string type) {
    zone_.id = id;
    zone_.name = std::move(name);
    zone_.type = std::move(type);
}

Cell& Cell::excluded(std::int32_t flag) {
    zone_.info[column(CffCellZoneInfoType::Excluded)] = flag;
    return *this;
}

Cell& Cell::elementType(std::int32_t value) {
    zone_.info[column(CffCellZoneInfoType::ElementType)] = value;
    return *this;
}

Cell& Cell::size(std::uint64_t elements) {
    zone_.size[column(CffZoneSizeType::ElementCount)] = elements;
    return *this;
}

zelvor::CaseDescription caseOf(std::vector<zelvor::CaseFaceZone> faces, std::vector<zelvor::CaseCellZone> cells,
                               Settings settings) {
    zelvor::CaseDescription description;
    description.faceZones = std::move(faces);
    description.cellZones = std::move(cells);
    description.settings = std::move(settings);
    return description;
}

zelvor::CaseDescription settingsOnly(Settings settings) { return caseOf({}, {}, std::move(settings)); }

}  // namespace cfftest
