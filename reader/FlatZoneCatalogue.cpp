#include "reader/FlatZoneCatalogue.h"

#include <algorithm>
#include <limits>

#include "reader/forEachThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::int64_t kLowestId = std::numeric_limits<std::int32_t>::min();

// The slot table may span this many ids per entry, plus a fixed allowance,
// before the entries move to a sorted list.
constexpr std::int64_t kSlotsPerEntry = 4;
constexpr std::int64_t kSlotAllowance = 4096;

constexpr std::size_t kMostReservedSlots = std::size_t{1} << 28;

}  // namespace

FlatZoneCatalogue::FlatZoneCatalogue(std::string_view text) {
    // Room for a slot per 32 bytes of text (a slot's own size, so at most
    // the text's size again), reserved but not touched: untouched pages cost
    // address space only, and the table then grows in place instead of being
    // copied as it doubles. Texts denser in records grow it the usual way.
    slots_.reserve(std::min(text.size() / sizeof(Entry), kMostReservedSlots) + 1);
    auto add = [this](const ThreadRecordFields& record) { this->add(record); };
    forEachThreadRecord(text, add);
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

void FlatZoneCatalogue::add(const ThreadRecordFields& record) {
    const Entry entry{record.name, record.type};
    if (listed_) {
        records_.push_back({record.id, entry});
        return;
    }
    const std::int64_t id = record.id;
    if (slots_.empty() || id < first_ || id >= first_ + static_cast<std::int64_t>(slots_.size())) {
        const std::int64_t low = slots_.empty() ? id : std::min(lowest_, id);
        const std::int64_t high = slots_.empty() ? id : std::max(highest_, id);
        if (!fitsSlots(low, high)) {
            switchToRecords();
            records_.push_back({record.id, entry});
            return;
        }
        growSlots(low, high);
    }
    Entry& slot = slots_[static_cast<std::size_t>(id - first_)];
    if (!isPresent(slot)) {
        ++size_;
    }
    slot = entry;
    lowest_ = size_ == 1 ? id : std::min(lowest_, id);
    highest_ = size_ == 1 ? id : std::max(highest_, id);
}

bool FlatZoneCatalogue::fitsSlots(std::int64_t low, std::int64_t high) const noexcept {
    return high - low + 1 <= kSlotsPerEntry * static_cast<std::int64_t>(size_ + 1) + kSlotAllowance;
}

// Widens the table to cover low..high. Upwards it grows in place (the
// vector's own doubling keeps ascending ids at amortised constant time);
// downwards it is copied with room to spare below, so that descending ids
// cost the same.
void FlatZoneCatalogue::growSlots(std::int64_t low, std::int64_t high) {
    const auto count = static_cast<std::int64_t>(slots_.size());
    const std::int64_t oldLast = slots_.empty() ? high : first_ + count - 1;
    const std::int64_t oldFirst = slots_.empty() ? low : first_;
    const std::int64_t room = std::max<std::int64_t>(count, 16);
    const std::int64_t newFirst = low < oldFirst ? std::max(kLowestId, low - room) : oldFirst;
    const std::int64_t newLast = std::max(high, oldLast);
    if (newFirst == oldFirst && !slots_.empty()) {
        slots_.resize(static_cast<std::size_t>(newLast - newFirst + 1));
        return;
    }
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
