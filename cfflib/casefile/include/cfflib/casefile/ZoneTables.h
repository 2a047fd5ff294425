#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cff/CffZoneClass.h"
#include "cfflib/casefile/ZoneColumns.h"

namespace zelvor {

// The zone tables of one case file in memory, with an index from zone id to
// its class and row. Ids are unique across both classes.
class ZoneTables {
public:
    struct Location {
        CffZoneClass zoneClass;
        std::size_t row;
    };

    ZoneColumns face;
    ZoneColumns cell;

    struct Duplicate {
        std::int32_t id;
        Location first;
        Location second;
    };

    // Fills the index from the id columns, faces first. Stops at the first id
    // that occurs a second time and returns it.
    std::optional<Duplicate> buildIndex();

    static constexpr std::size_t kNoRow = ~std::size_t{0};

    // The class and row of id, with the row kNoRow when no zone has the id.
    // Every zone query of the provider starts here.
    Location locate(std::int32_t id) const { return locationOf(positionOf(id)); }
    // The row of id among the zones of zoneClass, or kNoRow when id is not a
    // zone of that class.
    std::size_t rowIn(CffZoneClass zoneClass, std::int32_t id) const {
        const Location at = locate(id);
        return at.zoneClass == zoneClass ? at.row : kNoRow;
    }
    const ZoneColumns& columns(CffZoneClass zoneClass) const { return zoneClass == CffZoneClass::Face ? face : cell; }

private:
    // The index gives each id its zone's position: its row among the face
    // zones, or the face zones' count plus its row among the cell zones. Ids
    // of real files lie close together: then the index is a table with a slot
    // per id from the smallest to the largest, holding the position plus one
    // (0: no zone with that id). Ids spread too thinly for such a table go to
    // a hash map instead.
    std::size_t positionOf(std::int32_t id) const {
        if (slots_.empty()) {
            const auto found = sparse_.find(id);
            return found == sparse_.end() ? kNoRow : found->second;
        }
        const auto offset = static_cast<std::uint64_t>(std::int64_t{id} - firstId_);
        return offset < slots_.size() && slots_[offset] != 0 ? std::size_t{slots_[offset]} - 1 : kNoRow;
    }
    Location locationOf(std::size_t position) const {
        if (position == kNoRow) {
            return Location{CffZoneClass::Face, kNoRow};
        }
        return position < face.rows() ? Location{CffZoneClass::Face, position}
                                      : Location{CffZoneClass::Cell, position - face.rows()};
    }

    std::int64_t firstId_ = 0;
    std::vector<std::uint32_t> slots_;
    std::unordered_map<std::int32_t, std::size_t> sparse_;
};

}  // namespace zelvor
