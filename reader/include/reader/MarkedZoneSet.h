#pragma once

#include <cstdint>
#include <set>

namespace gtm::import {

// Zone ids collected from the solver settings, ascending, each once.
using MarkedZoneSet = std::set<std::int32_t>;

}  // namespace gtm::import
