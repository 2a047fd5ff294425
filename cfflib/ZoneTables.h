#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "cff/CffZoneClass.h"
#include "cfflib/ZoneColumns.h"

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

    const Location* find(std::int32_t id) const;
    const ZoneColumns& columns(CffZoneClass zoneClass) const {
        return zoneClass == CffZoneClass::Face ? face : cell;
    }

private:
    std::unordered_map<std::int32_t, Location> index_;
};

}  // namespace zelvor
