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

    std::optional<Location> find(std::int32_t id) const;
    const ZoneColumns& columns(CffZoneClass zoneClass) const { return zoneClass == CffZoneClass::Face ? face : cell; }

private:
    // Ids of real files lie close together: then the index is a table with a
    // slot per id from the smallest to the largest (one lookup, no hashing),
    // holding the position in the face rows followed by the cell rows, plus
    // one. Ids spread too thinly for such a table go to the hash map instead.
    std::int64_t firstId_ = 0;
    std::vector<std::uint32_t> slots_;
    std::unordered_map<std::int32_t, std::size_t> sparse_;

    Location locationOf(std::size_t position) const;
};

}  // namespace zelvor
