#include "cfflib/casefile/ZoneTables.h"

#include <algorithm>
#include <limits>

namespace zelvor {
namespace {

// A slot table up to this many slots per zone, plus a fixed allowance, costs
// at most a few bytes more per zone than the hash map it replaces.
constexpr std::uint64_t kSlotsPerZone = 4;
constexpr std::uint64_t kSlotAllowance = 4096;

}  // namespace

std::optional<ZoneTables::Duplicate> ZoneTables::buildIndex() {
    slots_.clear();
    sparse_.clear();
    firstId_ = 0;
    const std::size_t total = face.rows() + cell.rows();
    if (total == 0) {
        return std::nullopt;
    }
    const auto idAt = [this](std::size_t position) {
        return position < face.rows() ? face.ids[position] : cell.ids[position - face.rows()];
    };

    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    std::int64_t largest = std::numeric_limits<std::int64_t>::min();
    for (const ZoneColumns* table : {&face, &cell}) {
        if (!table->ids.empty()) {
            const auto [low, high] = std::minmax_element(table->ids.begin(), table->ids.end());
            smallest = std::min<std::int64_t>(smallest, *low);
            largest = std::max<std::int64_t>(largest, *high);
        }
    }
    // A slot holds a position plus one, so the positions must stay below the
    // largest slot value.
    const auto span = static_cast<std::uint64_t>(largest - smallest) + 1;
    const bool dense =
        span <= total * kSlotsPerZone + kSlotAllowance && total < std::numeric_limits<std::uint32_t>::max();

    if (dense) {
        firstId_ = smallest;
        slots_.assign(static_cast<std::size_t>(span), 0);
        for (std::size_t position = 0; position < total; ++position) {
            const std::int32_t id = idAt(position);
            std::uint32_t& slot = slots_[static_cast<std::size_t>(id - firstId_)];
            if (slot != 0) {
                return Duplicate{id, locationOf(slot - 1), locationOf(position)};
            }
            slot = static_cast<std::uint32_t>(position + 1);
        }
        return std::nullopt;
    }

    sparse_.reserve(total);
    for (std::size_t position = 0; position < total; ++position) {
        const std::int32_t id = idAt(position);
        const auto [it, inserted] = sparse_.try_emplace(id, position);
        if (!inserted) {
            return Duplicate{id, locationOf(it->second), locationOf(position)};
        }
    }
    return std::nullopt;
}

}  // namespace zelvor
