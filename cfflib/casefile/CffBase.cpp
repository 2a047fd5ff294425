/*
 * Answers zone queries from the in-memory zone tables, without touching the file. A query turns
 * the zone id into a row, then uses that row to index a column of the matching face or cell table.
 * Unknown ids, kinds out of range and missing columns give 0 or empty output instead of an error,
 * so a caller cannot tell them from a stored 0 or empty text. The tables are replaced as a whole
 * through setZoneTables.
 */
#include "cff/CffBase.h"

#include <cstddef>
#include <cstdint>

#include "cfflib/casefile/ZoneTables.h"

namespace zelvor {
namespace {

// The rows of side-list values that belong to one face zone.
void sideList(const ZoneTables& tables, std::int32_t faceZoneId, std::size_t side, std::vector<std::int32_t>& out) {
    out.clear();
    const std::size_t row = tables.rowIn(CffZoneClass::Face, faceZoneId);
    const auto& offsets = tables.face.offsets[side];
    // Tested before the offsets are indexed: kNoRow is not a usable row, and a file without this
    // column leaves offsets empty.
    if (row == ZoneTables::kNoRow || offsets.empty()) {
        return;
    }
    const std::int32_t* cells = tables.face.cells[side].data();
    // Row r owns the cells from offsets[r] up to, not including, offsets[r + 1], so offsets needs
    // one entry more than there are rows. With offsets 0, 2, 5, row 1 gets cells 2, 3 and 4; equal
    // neighbours give an empty list.
    out.assign(cells + offsets[row], cells + offsets[row + 1]);
}

// One value of a row-major info column of width values per row; 0 for an id
// of another class, a kind outside the row or a file without the column.
std::int32_t infoValue(const ZoneTables& tables, std::int32_t zoneId, CffZoneClass zoneClass, std::int32_t kind,
                       std::size_t width) {
    const std::size_t row = tables.rowIn(zoneClass, zoneId);
    const auto& info = tables.columns(zoneClass).info;
    // The unsigned cast lets one comparison reject negative kinds too: -1 becomes 4294967295,
    // which is past any real width.
    if (row == ZoneTables::kNoRow || static_cast<std::uint32_t>(kind) >= width || info.empty()) {
        return 0;
    }
    // With a width of 3, row 2 and kind 1 read element 2 * 3 + 1 = 7.
    return info[row * width + static_cast<std::size_t>(kind)];
}

}  // namespace

const std::string CffBase::_defaultSettingsPath = "/settings";

CffBase::CffBase() : tables_(std::make_unique<ZoneTables>()) {}

CffBase::~CffBase() = default;

// Null stands for no zones and becomes an empty table set, because the getters dereference tables_
// without a test.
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
    // The size query names no class, so locate finds it along with the row.
    const ZoneTables::Location at = tables_->locate(zoneId);
    const auto column = static_cast<std::uint32_t>(kind);
    const auto& sizes = tables_->columns(at.zoneClass).sizes;
    if (at.row == ZoneTables::kNoRow || column >= static_cast<std::uint32_t>(kZoneSizeCount) || sizes.empty()) {
        size = 0;
        return;
    }
    size = sizes[at.row * kZoneSizeCount + column];
}

void CffBase::getZoneStringInfo(std::int32_t zoneId, CffZoneStringInfoType kind, std::string& text) const {
    const ZoneTables::Location at = tables_->locate(zoneId);
    const ZoneColumns& table = tables_->columns(at.zoneClass);
    // A kind other than Name or Type selects no column and ends in empty text.
    const hdf::StringColumn* column = kind == CffZoneStringInfoType::Name   ? &table.names
                                      : kind == CffZoneStringInfoType::Type ? &table.types
                                                                            : nullptr;
    // One write of the output, straight from the column's bytes.
    if (at.row != ZoneTables::kNoRow && column != nullptr && !column->empty()) {
        text.assign((*column)[at.row]);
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
