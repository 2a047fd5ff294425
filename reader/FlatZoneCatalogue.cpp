#include "reader/FlatZoneCatalogue.h"

#include <algorithm>
#include <limits>

#include "reader/forEachThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::int64_t kLowestId = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighestId = std::numeric_limits<std::int32_t>::max();

// The fewest slots the table widens by at a time (2 KiB).
constexpr std::int64_t kGrowthStretch = 64;

// The slot table may span this many ids per entry, plus a fixed allowance,
// before the entries move to a sorted list.
constexpr std::int64_t kSlotsPerEntry = 4;
constexpr std::int64_t kSlotAllowance = 4096;

// From this size of text on, the slot table goes in reserved pages: a text
// that large comes from a real case, whose build the few system calls of a
// mapping do not notice, and its table likely spans huge pages. Below it the
// table stays on the heap, where a host that reads file after file finds
// small blocks still warm.
constexpr std::size_t kMappedText = std::size_t{4} << 20;

// Slots reserved on each side of the first id: one per 16 bytes of text
// covers records of 16 bytes and more numbered from their first id either
// way (a solver's are 30 and longer), plus the allowance the table may
// span beyond its entries. Address space only: 2 bytes of it per byte of
// text, of which the table touches what its ids span.
constexpr std::size_t kTextBytesPerReservedSlot = 16;

// A heap table reserves a slot per this many bytes of text: a solver's
// records are longer, so ids ascending from the first fit without a copy.
constexpr std::size_t kTextBytesPerHeapSlot = 32;

// Offsets and lengths of 32 bits reach every byte of a text up to this size.
constexpr std::size_t kLargestSlottedText = std::numeric_limits<std::uint32_t>::max();

constexpr std::size_t kMostReservedSlots = std::size_t{1} << 28;

}  // namespace

inline FlatZoneCatalogue::Slot FlatZoneCatalogue::slotOf(const char* text, std::string_view name,
                                                         std::string_view type) noexcept {
    // As integers: a record without a name has a null view, whose offset
    // is meaningless but harmless, as its length is zero.
    const auto base = reinterpret_cast<std::uintptr_t>(text);
    return {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name.data()) - base),
            static_cast<std::uint32_t>(name.size()),
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(type.data()) - base),
            static_cast<std::uint32_t>(type.size())};
}

FlatZoneCatalogue::Entry FlatZoneCatalogue::entryOf(const Slot& slot) const noexcept {
    const std::string_view name =
        slot.nameSize == 0 ? std::string_view() : std::string_view(text_ + slot.nameOffset, slot.nameSize);
    return {name, std::string_view(text_ + slot.typeOffset, slot.typeSize)};
}

// Stores a record into the slot of index, counting it in size when its id
// is new. An id beyond those stored so far, as in every record of ids
// ascending or descending, is new without a look at its slot.
inline void FlatZoneCatalogue::store(const char* text, Slot* slots, std::size_t index, std::int32_t id,
                                     std::string_view name, std::string_view type, std::size_t& size) {
    Slot& slot = slots[index];
    if (id > highest_) {
        if (size == 0) {
            lowest_ = id;
        }
        highest_ = id;
        ++size;
    } else if (id < lowest_) {
        lowest_ = id;
        ++size;
    } else if (!isPresent(slot)) {
        ++size;
    }
    slot = slotOf(text, name, type);
}

// A record whose id lies inside the slot table, the usual case, costs one
// compare and a store; everything else goes out of line. A listed catalogue
// has no slots, so its records take the same one compare to get there.
inline void FlatZoneCatalogue::add(std::int32_t id, std::string_view name, std::string_view type) {
    const auto index = static_cast<std::uint64_t>(id - first_);
    if (index >= slotCount_) {
        addOutsideSlots(id, name, type);
        return;
    }
    store(text_, slots_, index, id, name, type, size_);
}

FlatZoneCatalogue::FlatZoneCatalogue(std::string_view text, SlotPlacement placement)
    : text_(text.data()),
      listed_(text.size() > kLargestSlottedText),
      mapped_(placement == SlotPlacement::reservedPages || text.size() >= kMappedText),
      reservedSlots_(std::min(text.size() / kTextBytesPerReservedSlot + 2 * kSlotAllowance, kMostReservedSlots)) {
    if (!mapped_ && !listed_) {
        // Reserved but not touched, so that the table grows in place as ids
        // ascend.
        memory_.heap.reserve(std::min(text.size() / kTextBytesPerHeapSlot, kMostReservedSlots) + 1);
    }
    // The loop works on copies of the table's place, width and count:
    // stores into slots write sizes and pointers, which the compiler must
    // assume could be these members, so it would reload them for every
    // record, and the count's increment would wait on its own last store.
    // Copies whose address is never taken stay in registers; they go back to
    // the members around each step out of line, which reads and moves them.
    // The lowest and highest id change only with a new entry and stay
    // members: copies of them too held more values than the loop has
    // registers for, and slowed its path through runs of openers.
    Slot* slots = slots_;
    std::int64_t first = first_;
    std::size_t count = slotCount_;
    std::size_t size = size_;
    forEachThreadRecord(text, [&](const ThreadRecordFields& record) {
        const auto index = static_cast<std::uint64_t>(record.id - first);
        if (index >= count) {
            size_ = size;
            addOutsideSlots(record.id, record.name, record.type);
            slots = slots_;
            first = first_;
            count = slotCount_;
            size = size_;
            return;
        }
        // Offsets count from the text the record loop already holds, not
        // from the member: a second copy of the same pointer in a register
        // for the whole loop slowed its path through runs of openers.
        store(text.data(), slots, index, record.id, record.name, record.type, size);
    });
    size_ = size;
    if (listed_) {
        sortRecords();
    }
}

FoundZoneEntry FlatZoneCatalogue::find(std::int32_t id) const noexcept {
    if (!listed_) {
        const std::int64_t index = id - first_;
        if (index < 0 || index >= static_cast<std::int64_t>(slotCount_)) {
            return {};
        }
        const Slot& slot = slots_[static_cast<std::size_t>(index)];
        return isPresent(slot) ? FoundZoneEntry(entryOf(slot)) : FoundZoneEntry();
    }
    const auto at = std::lower_bound(records_.begin(), records_.end(), id,
                                     [](const Record& record, std::int32_t key) { return record.id < key; });
    return at != records_.end() && at->id == id ? FoundZoneEntry(at->entry) : FoundZoneEntry();
}

// Outside the slot table a record either widens the table, or, when that
// would make it too sparse, moves the catalogue to the list.
void FlatZoneCatalogue::addOutsideSlots(std::int32_t id, std::string_view name, std::string_view type) {
    if (listed_) {
        records_.push_back({id, {name, type}});
        return;
    }
    const std::int64_t low = std::min<std::int64_t>(lowest_, id);
    const std::int64_t high = std::max<std::int64_t>(highest_, id);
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

// Widens the table to cover low..high, by a stretch of slots at a time in
// the direction it grows, so that ids ascending or descending one by one do
// not come here for each record. Inside its memory that only moves the
// table's ends: the slots beyond them are still zero.
void FlatZoneCatalogue::growSlots(std::int64_t low, std::int64_t high) {
    if (slotCount_ == 0) {
        first_ = low;
    }
    const auto count = static_cast<std::int64_t>(slotCount_);
    const std::int64_t oldFirst = first_;
    const std::int64_t oldLast = first_ + count - 1;
    const std::int64_t stretch = std::max(count / 8, kGrowthStretch);
    const std::int64_t newLast = high <= oldLast ? oldLast : std::max(high, std::min(oldLast + stretch, kHighestId));
    const std::int64_t newFirst = low >= oldFirst ? oldFirst : std::min(low, std::max(oldFirst - stretch, kLowestId));
    const std::int64_t memoryLast = memory_.first + static_cast<std::int64_t>(memory_.capacity) - 1;
    if (memory_.slots == nullptr || newFirst < memory_.first || newLast > memoryLast) {
        moveSlots(newFirst, newLast, newFirst < oldFirst);
    }
    slots_ = memory_.slots + (newFirst - memory_.first);
    slotCount_ = static_cast<std::size_t>(newLast - newFirst + 1);
    first_ = newFirst;
}

// Puts the table into memory that holds newFirst..newLast with room to grow,
// with the slots it holds so far. On the heap a table growing upwards is
// widened in place, into the room reserved by text size or by the vector's
// doubling; downwards it is copied with room the size of the new table
// below. A mapped table is reserved once for all its text can need, with
// room on both sides, and comes here again only for texts far denser in
// records than a solver writes.
void FlatZoneCatalogue::moveSlots(std::int64_t newFirst, std::int64_t newLast, bool down) {
    const bool onHeap = memory_.pages.empty() && (memory_.slots != nullptr || !mapped_);
    if (onHeap && (memory_.slots == nullptr || newFirst >= memory_.first)) {
        if (memory_.slots == nullptr) {
            memory_.first = newFirst;
        }
        memory_.heap.resize(static_cast<std::size_t>(newLast - memory_.first + 1));
        memory_.slots = memory_.heap.data();
        memory_.capacity = memory_.heap.size();
        return;
    }
    const auto span = static_cast<std::size_t>(newLast - newFirst + 1);
    SlotMemory wider;
    if (mapped_) {
        const std::size_t room = std::max(reservedSlots_, span);
        wider.pages = ReservedPages::reserve((room + span + room) * sizeof(Slot));
        if (!wider.pages.empty()) {
            wider.slots = static_cast<Slot*>(wider.pages.data());
            wider.first = newFirst - static_cast<std::int64_t>(room);
            wider.capacity = room + span + room;
        }
    }
    if (wider.slots == nullptr) {
        const std::size_t below = down ? span : 0;
        wider.heap.resize(below + span);
        wider.slots = wider.heap.data();
        wider.first = newFirst - static_cast<std::int64_t>(below);
        wider.capacity = wider.heap.size();
    }
    std::copy(slots_, slots_ + slotCount_, wider.slots + (first_ - wider.first));
    memory_ = std::move(wider);
}

void FlatZoneCatalogue::switchToRecords() {
    records_.reserve(size_ * 2 + 16);
    forEach([this](std::int32_t id, const Entry& entry) { records_.push_back({id, entry}); });
    memory_ = {};
    slots_ = nullptr;
    slotCount_ = 0;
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
