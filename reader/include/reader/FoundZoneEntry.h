#pragma once

#include <string_view>
#include <utility>

namespace gtm::import {

// The name and type the flat catalogue holds for an id, or nothing. Used
// like a pointer to the entry (tested, then read through ->), but it holds
// the two views itself: the catalogue keeps its entries as offsets into the
// text, so there is no pair of views inside it to point at.
class FoundZoneEntry {
public:
    using Entry = std::pair<std::string_view, std::string_view>;  // name, type

    FoundZoneEntry() noexcept = default;
    explicit FoundZoneEntry(const Entry& entry) noexcept : entry_(entry), found_(true) {}

    explicit operator bool() const noexcept { return found_; }
    const Entry* operator->() const noexcept { return &entry_; }
    const Entry& operator*() const noexcept { return entry_; }

private:
    Entry entry_;
    bool found_ = false;
};

}  // namespace gtm::import
