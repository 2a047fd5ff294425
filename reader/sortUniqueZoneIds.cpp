#include "reader/sortUniqueZoneIds.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace gtm::import {
namespace {

// Up to this span, plus 64 per id, a bitmap costs no more than the ids' own
// memory and one pass over it beats sorting.
constexpr std::uint64_t kFreeSpan = std::uint64_t{1} << 20;
constexpr std::uint64_t kSpanPerId = 64;

}  // namespace

void sortUniqueZoneIds(std::vector<std::int32_t>& ids) {
    if (ids.size() < 2) {
        return;
    }
    // A plain loop of min and max, which the compiler turns into vector
    // code; minmax_element's branch per element does not vectorise.
    std::int32_t lowest = ids.front();
    std::int32_t highest = ids.front();
    for (const std::int32_t id : ids) {
        lowest = std::min(lowest, id);
        highest = std::max(highest, id);
    }
    const std::int64_t low = lowest;
    const auto span = static_cast<std::uint64_t>(std::int64_t{highest} - low) + 1;
    if (span > kFreeSpan + kSpanPerId * ids.size()) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return;
    }
    std::vector<std::uint64_t> marks((span + 63) / 64);
    for (const std::int32_t id : ids) {
        const auto bit = static_cast<std::uint64_t>(std::int64_t{id} - low);
        marks[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    // At most as many ids come back as went in, so they are written over the
    // list from its start.
    std::size_t count = 0;
    for (std::size_t word = 0; word < marks.size(); ++word) {
        for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
            const auto offset = static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            ids[count++] = static_cast<std::int32_t>(low + offset);
        }
    }
    ids.resize(count);
}

}  // namespace gtm::import
