/*
 * Builds and queries the id lookup over both zone tables. find answers from the last buildIndex,
 * so the id columns must be filled and indexed first.
 */
#include "cfflib/ZoneTables.h"

namespace zelvor {

std::optional<ZoneTables::Duplicate> ZoneTables::buildIndex() {
    index_.clear();
    index_.reserve(face.rows() + cell.rows());
    for (const CffZoneClass zoneClass : {CffZoneClass::Face, CffZoneClass::Cell}) {
        const ZoneColumns& table = columns(zoneClass);
        for (std::size_t row = 0; row < table.rows(); ++row) {
            const auto [it, inserted] = index_.try_emplace(table.ids[row], Location{zoneClass, row});
            // try_emplace keeps the earlier entry, so it->second is the first location; ids met
            // before the duplicate stay indexed.
            if (!inserted) {
                return Duplicate{table.ids[row], it->second, Location{zoneClass, row}};
            }
        }
    }
    return std::nullopt;
}

const ZoneTables::Location* ZoneTables::find(std::int32_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &it->second;
}

}  // namespace zelvor
