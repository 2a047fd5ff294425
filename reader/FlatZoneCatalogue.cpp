#include "reader/FlatZoneCatalogue.h"

#include <algorithm>
#include <limits>

#include "reader/forEachThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::int64_t kLowestId = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighestId = std::numeric_limits<std::int32_t>::max();

// The fewest slots the table grows by upwards at a time (2 KiB).
constexpr std::int64_t kGrowthStretch = 64;

// The slot table may span this many ids per entry, plus a fixed allowance,
// before the entries move to a sorted list.
constexpr std::int64_t kSlotsPerEntry = 4;
constexpr std::int64_t kSlotAllowance = 4096;

constexpr std::size_t kMostReservedSlots = std::size_t{1} << 28;

}  // namespace

// A record whose id lies inside the slot table, the usual case, costs one
// compare and a store; everything else goes out of line. A listed catalogue
// has no slots, so its records take the same one compare to get there.
inline void FlatZoneCatalogue::add(std::int32_t id, std::string_view name, std::string_view type) {
    const auto index = static_cast<std::uint64_t>(id - first_);
    if (index >= slots_.size()) {
        addOutsideSlots(id, name, type);
        return;
    }
    Entry& slot = slots_[index];
    if (!isPresent(slot)) {
        ++size_;
        lowest_ = size_ == 1 ? id : std::min<std::int64_t>(lowest_, id);
        highest_ = size_ == 1 ? id : std::max<std::int64_t>(highest_, id);
    }
    // Member by member: the views come in registers, and a whole-pair copy
    // would go through memory and wait for the stores to land.
    slot.first = name;
    slot.second = type;
}

FlatZoneCatalogue::FlatZoneCatalogue(std::string_view text) {
    // Room for a slot per 32 bytes of text (a slot's own size, so at most
    // the text's size again), reserved but not touched: untouched pages cost
    // address space only, and the table then grows in place instead of being
    // copied as it doubles. Texts denser in records grow it the usual way.
    slots_.reserve(std::min(text.size() / sizeof(Entry), kMostReservedSlots) + 1);
    forEachThreadRecord(text, [this](const ThreadRecordFields& record) { add(record.id, record.name, record.type); });
    if (listed_) {
        sortRecords();
    }
}

const FlatZoneCatalogue::Entry* FlatZoneCatalogue::find(std::int32_t id) const noexcept {
    if (!listed_) {
        const std::int64_t index = id - first_;
        if (index < 0 || index >= static_cast<std::int64_t>(slots_.size())) {
            return nullptr;
        }
        const Entry& slot = slots_[static_cast<std::size_t>(index)];
        return isPresent(slot) ? &slot : nullptr;
    }
    const auto at = std::lower_bound(records_.begin(), records_.end(), id,
                                     [](const Record& record, std::int32_t key) { return record.id < key; });
    return at != records_.end() && at->id == id ? &at->entry : nullptr;
}

// Outside the slot table a record either widens the table, or, when that
// would make it too sparse, moves the catalogue to the list.
void FlatZoneCatalogue::addOutsideSlots(std::int32_t id, std::string_view name, std::string_view type) {
    if (listed_) {
        records_.push_back({id, {name, type}});
        return;
    }
    const std::int64_t low = slots_.empty() ? id : std::min<std::int64_t>(lowest_, id);
    const std::int64_t high = slots_.empty() ? id : std::max<std::int64_t>(highest_, id);
    if (!fitsSlots(low, high)) {
        switchToRecords();
        records_.push_back({id, {name, type}});
        return;
    }
    growSlots(low, high);
    add(id, name, type);
}

bool FlatZoneCatalogue::fitsSlots(std::int64_t low, std::int64_t high) const noexcept {
    return high - low + 1 <= kSlotsPerEntry * static_cast<std::int64_t>(size_ + 1) + kSlotAllowance;
}

// Widens the table to cover low..high. Upwards it grows in place, into the
// room reserved up front (beyond it by the vector's own doubling), and by a
// stretch of slots at a time, so that ascending ids do not come here one by
// one; downwards it is copied with room to spare below, so that descending
// ids cost the same.
void FlatZoneCatalogue::growSlots(std::int64_t low, std::int64_t high) {
    if (slots_.empty()) {
        first_ = low;
    }
    const auto count = static_cast<std::int64_t>(slots_.size());
    const std::int64_t oldFirst = first_;
    const std::int64_t oldLast = first_ + count - 1;
    const std::int64_t stretch = std::max(count / 8, kGrowthStretch);
    const std::int64_t newLast = high <= oldLast ? oldLast : std::max(high, std::min(oldLast + stretch, kHighestId));
    if (low >= oldFirst) {
        slots_.resize(static_cast<std::size_t>(newLast - oldFirst + 1));
        return;
    }
    const std::int64_t room = std::max<std::int64_t>(count, 16);
    const std::int64_t newFirst = std::max(kLowestId, low - room);
    std::vector<Entry> wider(static_cast<std::size_t>(newLast - newFirst + 1));
    std::copy(slots_.begin(), slots_.end(), wider.begin() + (oldFirst - newFirst));
    slots_ = std::move(wider);
    first_ = newFirst;
}

void FlatZoneCatalogue::switchToRecords() {
    records_.reserve(size_ * 2 + 16);
    forEach([this](std::int32_t id, const Entry& entry) { records_.push_back({id, entry}); });
    slots_ = {};
    listed_ = true;
}

// Orders the records by id and keeps only the last record of each id: a
// stable sort keeps records of one id in text order.
void FlatZoneCatalogue::sortRecords() {
    const auto byId = [](const Record& a, const Record& b) { return a.id < b.id; };
    const bool ascending = std::adjacent_find(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
                               return a.id >= b.id;
                           }) == records_.end();
    if (!ascending) {
        std::stable_sort(records_.begin(), records_.end(), byId);
        auto kept = records_.begin();
        for (auto at = records_.begin(); at != records_.end(); ++at) {
            const auto next = at + 1;
            if (next == records_.end() || next->id != at->id) {
                *kept++ = *at;
            }
        }
        records_.erase(kept, records_.end());
    }
    size_ = records_.size();
}

}  // namespace gtm::import
