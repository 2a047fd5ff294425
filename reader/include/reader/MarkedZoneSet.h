#pragma once

#include <cstdint>

#include "reader/LatestPerKey.h"

namespace gtm::import {

// The zone ids collected from the solver settings: a set, ascending, each id
// once. Repeats are dropped a batch at a time (LatestPerKey), so the set
// holds about its distinct ids whatever the text repeats.
class MarkedZoneSet {
public:
    void insert(std::int32_t id) { ids_.add(id); }

    // Calls visit(id) for each id in ascending order.
    template <typename Visit>
    void forEach(Visit&& visit) {
        ids_.compact();
        for (const std::int32_t id : ids_.values()) {
            visit(id);
        }
    }

private:
    struct IdTraits {
        static std::int32_t key(std::int32_t id) { return id; }
        static bool later(std::int32_t, std::int32_t) { return false; }
    };

    LatestPerKey<std::int32_t, IdTraits> ids_;
};

}  // namespace gtm::import
