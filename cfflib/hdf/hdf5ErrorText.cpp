#include "cfflib/hdf/hdf5ErrorText.h"

#include <hdf5.h>

#include <exception>
#include <vector>

namespace zelvor::hdf {
namespace {

constexpr std::size_t kMaxEntries = 3;

// What H5Ewalk2 fills. An exception must not unwind through HDF5's C frames,
// so the callback keeps it, stops the walk, and the caller rethrows it.
struct EntryCollection {
    std::vector<std::string> entries;
    std::exception_ptr failure;
};

herr_t collectEntry(unsigned /*index*/, const H5E_error2_t* entry, void* clientData) noexcept {
    auto& collection = *static_cast<EntryCollection*>(clientData);
    try {
        std::string text = entry->func_name != nullptr ? entry->func_name : "";
        if (entry->desc != nullptr && entry->desc[0] != '\0') {
            text += text.empty() ? "" : ": ";
            text += entry->desc;
        }
        if (!text.empty()) {
            collection.entries.push_back(std::move(text));
        }
        return 0;
    } catch (...) {
        collection.failure = std::current_exception();
        return -1;
    }
}

}  // namespace

std::string hdf5ErrorText() {
    EntryCollection collection;
    // Upward walk starts at the innermost call, which usually names the cause.
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, &collectEntry, &collection);
    H5Eclear2(H5E_DEFAULT);
    if (collection.failure) {
        std::rethrow_exception(collection.failure);
    }
    const std::vector<std::string>& entries = collection.entries;
    std::string text;
    for (std::size_t i = 0; i < entries.size() && i < kMaxEntries; ++i) {
        text += i == 0 ? "" : "; ";
        text += entries[i];
    }
    return text;
}

}  // namespace zelvor::hdf
