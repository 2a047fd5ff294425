/*
 * Turns the HDF5 library's default error stack into one line of text and empties the stack.
 * H5Ewalk2 hands its records to a callback that gathers their texts in a vector, and the first
 * kMaxEntries of them are joined with "; ".
 */
#include "cfflib/hdf5ErrorText.h"

#include <hdf5.h>

#include <vector>

namespace zelvor::hdf {
namespace {

constexpr std::size_t kMaxEntries = 3;

herr_t collectEntry(unsigned /*index*/, const H5E_error2_t* entry, void* clientData) {
    auto& entries = *static_cast<std::vector<std::string>*>(clientData);
    std::string text = entry->func_name != nullptr ? entry->func_name : "";
    if (entry->desc != nullptr && entry->desc[0] != '\0') {
        text += text.empty() ? "" : ": ";
        text += entry->desc;
    }
    if (!text.empty()) {
        entries.push_back(std::move(text));
    }
    // Zero lets the walk go on to the next record.
    return 0;
}

}  // namespace

std::string hdf5ErrorText() {
    std::vector<std::string> entries;
    // Upward walk starts at the innermost call, which usually names the cause.
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, &collectEntry, &entries);
    // Has to follow the walk, since it discards the records; left in place, they could turn up
    // again in a later message.
    H5Eclear2(H5E_DEFAULT);
    std::string text;
    for (std::size_t i = 0; i < entries.size() && i < kMaxEntries; ++i) {
        text += i == 0 ? "" : "; ";
        text += entries[i];
    }
    return text;
}

}  // namespace zelvor::hdf
