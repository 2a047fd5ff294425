#include "cfflib/hdf/HdfErrorScope.h"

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

HdfErrorScope::HdfErrorScope(H5E_auto2_t handler, void* clientData) noexcept {
    saved_ = H5Eget_auto2(H5E_DEFAULT, &savedHandler_, &savedData_) >= 0;
    H5Eset_auto2(H5E_DEFAULT, handler, clientData);
}

HdfErrorScope::~HdfErrorScope() {
    if (saved_) {
        H5Eset_auto2(H5E_DEFAULT, savedHandler_, savedData_);
    }
}

std::string HdfErrorScope::takeMessage() {
    // Cleared before a failure of the rendering is rethrown, so no entry
    // outlives the message it belongs to.
    std::string text;
    std::exception_ptr failure;
    try {
        text = hdfErrorStackText(H5E_DEFAULT);
    } catch (...) {
        failure = std::current_exception();
    }
    H5Eclear2(H5E_DEFAULT);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return text;
}

bool HdfErrorScope::isInstalled(H5E_auto2_t handler, const void* clientData) noexcept {
    H5E_auto2_t current = nullptr;
    void* data = nullptr;
    if (H5Eget_auto2(H5E_DEFAULT, &current, &data) < 0) {
        return false;
    }
    return current == handler && data == clientData;
}

std::string hdfErrorStackText(hid_t stack) {
    EntryCollection collection;
    // Upward walk starts at the innermost call, which usually names the cause.
    H5Ewalk2(stack, H5E_WALK_UPWARD, &collectEntry, &collection);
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
