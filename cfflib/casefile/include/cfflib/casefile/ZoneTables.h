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

    // Inline: every zone query of the provider starts here, several per zone.
    std::optional<Location> find(std::int32_t id) const {
        if (slots_.empty()) {
            return findSparse(id);
        }
        const std::int64_t offset = std::int64_t{id} - firstId_;
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= slots_.size()) {
            return std::nullopt;
        }
        const std::uint32_t slot = slots_[static_cast<std::size_t>(offset)];
        if (slot == 0) {
            return std::nullopt;
        }
        return locationOf(slot - 1);
    }
    const ZoneColumns& columns(CffZoneClass zoneClass) const { return zoneClass == CffZoneClass::Face ? face : cell; }

private:
    // Ids of real files lie close together: then the index is a table with a
    // slot per id from the smallest to the largest (one lookup, no hashing),
    // holding the position in the face rows followed by the cell rows, plus
    // one. Ids spread too thinly for such a table go to the hash map instead.
    // A table of 2 MiB or more is a mapped block (largeBlocks.h).
    std::int64_t firstId_ = 0;
    hdf::IntegerColumn<std::uint32_t> slots_;
    std::unordered_map<std::int32_t, std::size_t> sparse_;

    Location locationOf(std::size_t position) const {
        return position < face.rows() ? Location{CffZoneClass::Face, position}
                                      : Location{CffZoneClass::Cell, position - face.rows()};
    }
    std::optional<Location> findSparse(std::int32_t id) const;
};

}  // namespace zelvor
