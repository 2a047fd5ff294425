#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "cff/CffZoneClass.h"
#include "cfflib/casefile/ZoneColumns.h"
#include "cfflib/hdf/IntegerColumn.h"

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

    // Inline: every zone query of the provider starts here, several per zone.
    // The class and row of id, with the row kNoRow when no zone has the id: a
    // pair of words that comes back in registers.
    Location locate(std::int32_t id) const {
        if (slots_.empty()) {
            return locateSparse(id);
        }
        const std::uint32_t slot = slotOf(id);
        return Location{(slot & kCellSlot) != 0 ? CffZoneClass::Cell : CffZoneClass::Face,
                        std::size_t{slot & ~kCellSlot} - 1};
    }
    // The row of id among the zones of zoneClass, or kNoRow when id is not a
    // zone of that class: the queries that name a class need no Location.
    std::size_t rowIn(CffZoneClass zoneClass, std::int32_t id) const {
        if (slots_.empty()) {
            return rowInSparse(zoneClass, id);
        }
        // Unsigned wrap-around: an empty slot and a slot of the other class
        // both land at or above the largest row count.
        const std::uint32_t row = slotOf(id) - (zoneClass == CffZoneClass::Cell ? kCellSlot : 0) - 1;
        return row < kMostSlotRows ? row : kNoRow;
    }
    const ZoneColumns& columns(CffZoneClass zoneClass) const { return zoneClass == CffZoneClass::Face ? face : cell; }

private:
    // Ids of real files lie close together: then the index is a table with a
    // slot per id from the smallest to the largest (one lookup, no hashing),
    // holding the zone's row plus one, with the top bit set for a cell zone,
    // so that a slot answers class and row without a further compare; 0 is
    // an id without a zone. Ids spread too thinly for such a table, or
    // classes of 2^31 - 1 rows and more, go to the hash map instead, which
    // holds the position in the face rows followed by the cell rows.
    // A table of 2 MiB or more is a mapped block (largeBlocks.h).
    static constexpr std::uint32_t kCellSlot = std::uint32_t{1} << 31;
    static constexpr std::uint32_t kMostSlotRows = kCellSlot - 1;

    // The slot of id in the table, 0 outside it.
    std::uint32_t slotOf(std::int32_t id) const {
        const auto offset = static_cast<std::uint64_t>(std::int64_t{id} - firstId_);
        return offset < slots_.size() ? slots_[static_cast<std::size_t>(offset)] : 0;
    }

    std::int64_t firstId_ = 0;
    hdf::IntegerColumn<std::uint32_t> slots_;
    std::unordered_map<std::int32_t, std::size_t> sparse_;

    Location locationOf(std::size_t position) const {
        return position < face.rows() ? Location{CffZoneClass::Face, position}
                                      : Location{CffZoneClass::Cell, position - face.rows()};
    }
    Location locateSparse(std::int32_t id) const;
    std::size_t rowInSparse(CffZoneClass zoneClass, std::int32_t id) const;
};

}  // namespace zelvor
