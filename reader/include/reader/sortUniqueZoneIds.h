#pragma once

#include <cstdint>
#include <vector>

namespace gtm::import {

// Leaves ids ascending with each id once. Ids that lie close together (the
// span at most 64 per id plus 2^20) are marked in a bitmap and read back in
// order, linear in their number and the span; others are sorted.
void sortUniqueZoneIds(std::vector<std::int32_t>& ids);

}  // namespace gtm::import
