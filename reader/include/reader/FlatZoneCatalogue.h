#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace gtm::import {

// The zone catalogue as the build uses it: the same entries as
// buildZoneCatalogue gives (last record of an id wins), but flat, with the
// name and type of each entry as views into the text read. No node and no
// string per record; the text must outlive the catalogue.
//
// While the ids lie close together (the usual case: zones numbered from 1)
// entries live in a table of one slot per id, overwritten in place. Once a
// far id would make that table much larger than the entries it holds, the
// records are kept in a list instead, sorted by id once at the end with the
// last record of each id kept.
class FlatZoneCatalogue {
public:
    using Entry = std::pair<std::string_view, std::string_view>;  // name, type

    FlatZoneCatalogue() = default;
    // Reads every thread record of text, by the rules of buildZoneCatalogue.
    explicit FlatZoneCatalogue(std::string_view text);

    // The entry of id, or null.
    const Entry* find(std::int32_t id) const noexcept;
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Calls visit(id, entry) for every entry, in ascending id order.
    template <typename Visit>
    void forEach(Visit visit) const {
        if (!listed_) {
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                if (isPresent(slots_[i])) {
                    visit(static_cast<std::int32_t>(first_ + static_cast<std::int64_t>(i)), slots_[i]);
                }
            }
            return;
        }
        for (const Record& record : records_) visit(record.id, record.entry);
    }

private:
    struct Record {
        std::int32_t id;
        Entry entry;
    };

    void add(std::int32_t id, std::string_view name, std::string_view type);
    void addOutsideSlots(std::int32_t id, std::string_view name, std::string_view type);
    bool fitsSlots(std::int64_t low, std::int64_t high) const noexcept;
    void growSlots(std::int64_t low, std::int64_t high);
    void switchToRecords();
    void sortRecords();

    // A stored record's type always views into the text (empty or not); an
    // empty slot holds a default view, whose data is null.
    static bool isPresent(const Entry& slot) noexcept { return slot.second.data() != nullptr; }

    bool listed_ = false;                    // false: slots_ holds the entries; true: records_
    std::int64_t first_ = 0;                 // id of slots_[0]
    std::int64_t lowest_ = 0, highest_ = 0;  // ids actually stored in slots_
    std::vector<Entry> slots_;
    std::vector<Record> records_;
    std::size_t size_ = 0;
};

}  // namespace gtm::import
