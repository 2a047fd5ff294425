#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/FoundZoneEntry.h"
#include "reader/ReservedPages.h"

namespace gtm::import {

// The zone catalogue as the build uses it: the same entries as
// buildZoneCatalogue gives (last record of an id wins), but flat, with the
// name and type of each entry taken from the text read. No node and no
// string per record; the text must outlive the catalogue.
//
// While the ids lie close together (the usual case: zones numbered from 1)
// entries live in a table of one slot per id, overwritten in place. A slot
// holds 32-bit offsets and lengths into the text, 16 bytes, so a text of
// more than 4 GiB keeps its records in the list below from the start. Once
// a far id would make that table much larger than the entries it holds,
// the records are kept in a list instead, sorted by id once at the end with
// the last record of each id kept.
//
// The slot table of a large text lives in memory of the catalogue's own
// (ReservedPages), reserved up front with room below and above the first id:
// it widens by moving its ends, never zero-filled, as the kernel hands out
// zeroed pages and an empty slot is all zero bytes, and is copied only when
// ids outrun the room. A slot outside the range of ids stored so far was
// never written, so a record there is known to be new without reading its
// slot: a read of an untouched page would map the kernel's zero page, and
// the write after it would fault a second time to replace it. Small texts
// keep their table on the heap. The table is reached through a pointer into
// that memory, so a catalogue is neither copied nor moved.
class FlatZoneCatalogue {
public:
    using Entry = FoundZoneEntry::Entry;  // name, type

    // Where the slot table goes: by the text's size, or in reserved pages
    // whatever the size, so that checks can run that path on small texts.
    enum class SlotPlacement { bySize, reservedPages };

    FlatZoneCatalogue() = default;
    // Reads every thread record of text, by the rules of buildZoneCatalogue.
    explicit FlatZoneCatalogue(std::string_view text, SlotPlacement placement = SlotPlacement::bySize);
    FlatZoneCatalogue(const FlatZoneCatalogue&) = delete;
    FlatZoneCatalogue& operator=(const FlatZoneCatalogue&) = delete;

    // The entry of id, if the catalogue holds one.
    FoundZoneEntry find(std::int32_t id) const noexcept;
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Calls visit(id, entry) for every entry, in ascending id order.
    template <typename Visit>
    void forEach(Visit visit) const {
        if (!listed_) {
            for (std::size_t i = 0; i < slotCount_; ++i) {
                if (isPresent(slots_[i])) {
                    visit(static_cast<std::int32_t>(first_ + static_cast<std::int64_t>(i)), entryOf(slots_[i]));
                }
            }
            return;
        }
        for (const Record& record : records_) visit(record.id, record.entry);
    }

private:
    // Where in the text a stored record's name and type lie. The type's
    // offset is never zero, as every field follows an opener; an empty slot
    // is all zero bytes.
    struct Slot {
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
        std::uint32_t typeOffset;
        std::uint32_t typeSize;
    };

    struct Record {
        std::int32_t id;
        Entry entry;
    };

    // The memory the slot table lies in: slots for the ids from first on,
    // either reserved pages or, for small texts, a vector.
    struct SlotMemory {
        ReservedPages pages;
        std::vector<Slot> heap;
        Slot* slots = nullptr;
        std::int64_t first = 0;
        std::size_t capacity = 0;
    };

    void store(const char* text, Slot* slots, std::size_t index, std::int32_t id, std::string_view name,
               std::string_view type, std::size_t& size);
    void add(std::int32_t id, std::string_view name, std::string_view type);
    void addOutsideSlots(std::int32_t id, std::string_view name, std::string_view type);
    bool fitsSlots(std::int64_t low, std::int64_t high) const noexcept;
    void growSlots(std::int64_t low, std::int64_t high);
    void moveSlots(std::int64_t newFirst, std::int64_t newLast, bool down);
    void switchToRecords();
    void sortRecords();

    static bool isPresent(const Slot& slot) noexcept { return slot.typeOffset != 0; }
    static Slot slotOf(const char* text, std::string_view name, std::string_view type) noexcept;
    Entry entryOf(const Slot& slot) const noexcept;

    // No id stored yet: an empty range, below and above every id.
    static constexpr std::int64_t kNoLowest = std::int64_t{1} << 32;
    static constexpr std::int64_t kNoHighest = -kNoLowest;

    const char* text_ = nullptr;     // what the slots' offsets count from
    bool listed_ = false;            // false: the slot table holds the entries; true: records_
    bool mapped_ = false;            // whether the slot table goes in reserved pages
    std::size_t reservedSlots_ = 0;  // slots reserved below and above the first id, when mapped
    Slot* slots_ = nullptr;          // the slot table: slotCount_ slots inside memory_
    std::size_t slotCount_ = 0;
    std::int64_t first_ = 0;  // id of slots_[0]
    // The ids stored in slots_ lie in lowest_..highest_; every slot outside
    // that range is still all zero bytes.
    std::int64_t lowest_ = kNoLowest, highest_ = kNoHighest;
    SlotMemory memory_;
    std::vector<Record> records_;
    std::size_t size_ = 0;
};

}  // namespace gtm::import
