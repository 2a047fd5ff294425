#include "cff/CffBase.h"

#include "cfflib/casefile/ZoneTables.h"

namespace zelvor {
namespace {

// The rows of side-list values that belong to one face zone.
void sideList(const ZoneTables& tables, std::int32_t faceZoneId, std::size_t side, std::vector<std::int32_t>& out) {
    out.clear();
    const std::optional<ZoneTables::Location> at = tables.find(faceZoneId);
    if (!at || at->zoneClass != CffZoneClass::Face) {
        return;
    }
    const auto& offsets = tables.face.offsets[side];
    if (offsets.empty()) {
        return;
    }
    const auto& cells = tables.face.cells[side];
    out.assign(cells.begin() + static_cast<std::ptrdiff_t>(offsets[at->row]),
               cells.begin() + static_cast<std::ptrdiff_t>(offsets[at->row + 1]));
}

std::int32_t infoValue(const ZoneTables& tables, std::int32_t zoneId, CffZoneClass zoneClass, std::int32_t kind,
                       std::size_t width) {
    const std::optional<ZoneTables::Location> at = tables.find(zoneId);
    if (!at || at->zoneClass != zoneClass || kind < 0 || static_cast<std::size_t>(kind) >= width) {
        return 0;
    }
    const auto& info = tables.columns(zoneClass).info;
    return info.empty() ? 0 : info[at->row * width + static_cast<std::size_t>(kind)];
}

}  // namespace

const std::string CffBase::_defaultSettingsPath = "/settings";

CffBase::CffBase() : tables_(std::make_unique<ZoneTables>()) {}

CffBase::~CffBase() = default;

void CffBase::setZoneTables(std::unique_ptr<ZoneTables> tables) {
    tables_ = tables ? std::move(tables) : std::make_unique<ZoneTables>();
}

bool CffBase::listZoneIds(CffZoneClass zoneClass, std::vector<std::int32_t>& ids) {
    if (zoneClass != CffZoneClass::Face && zoneClass != CffZoneClass::Cell) {
        ids.clear();
        return false;
    }
    const auto& listed = tables_->columns(zoneClass).ids;
    ids.assign(listed.begin(), listed.end());
    return true;
}

void CffBase::getFaceZoneInfo(std::int32_t zoneId, CffFaceZoneInfoType kind, std::int32_t& value) const {
    value = infoValue(*tables_, zoneId, CffZoneClass::Face, static_cast<std::int32_t>(kind), kFaceZoneInfoCount);
}

void CffBase::getCellZoneInfo(std::int32_t zoneId, CffCellZoneInfoType kind, std::int32_t& value) const {
    value = infoValue(*tables_, zoneId, CffZoneClass::Cell, static_cast<std::int32_t>(kind), kCellZoneInfoCount);
}

void CffBase::getZoneSizeInfo(std::int32_t zoneId, CffZoneSizeType kind, std::uint64_t& size) const {
    size = 0;
    const std::optional<ZoneTables::Location> at = tables_->find(zoneId);
    const auto column = static_cast<std::size_t>(kind);
    if (!at || static_cast<std::int32_t>(kind) < 0 || column >= kZoneSizeCount) {
        return;
    }
    const auto& sizes = tables_->columns(at->zoneClass).sizes;
    if (!sizes.empty()) {
        size = sizes[at->row * kZoneSizeCount + column];
    }
}

void CffBase::getZoneStringInfo(std::int32_t zoneId, CffZoneStringInfoType kind, std::string& text) const {
    const std::optional<ZoneTables::Location> at = tables_->find(zoneId);
    const ZoneColumns* table = at ? &tables_->columns(at->zoneClass) : nullptr;
    const StringColumn* column = table == nullptr                      ? nullptr
                                 : kind == CffZoneStringInfoType::Name ? &table->names
                                 : kind == CffZoneStringInfoType::Type ? &table->types
                                                                       : nullptr;
    // One write of the output, straight from the column's bytes.
    if (column != nullptr && !column->empty()) {
        text.assign((*column)[at->row]);
    } else {
        text.clear();
    }
}

void CffBase::getFaceCellZone0Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds) {
    sideList(*tables_, faceZoneId, 0, cellZoneIds);
}

void CffBase::getFaceCellZone1Ids(std::int32_t faceZoneId, std::vector<std::int32_t>& cellZoneIds) {
    sideList(*tables_, faceZoneId, 1, cellZoneIds);
}

}  // namespace zelvor
