/*
 * Owns one HDF5 identifier together with the function that closes it; moving hands over the
 * identifier and leaves the source empty.
 */
#include "cfflib/hdf/HdfId.h"

#include <utility>

namespace zelvor::hdf {

HdfId::HdfId(hid_t id, Closer closer) noexcept : id_(id < 0 ? H5I_INVALID_HID : id), close_(closer) {}

HdfId::~HdfId() { close(); }

HdfId::HdfId(HdfId&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)), close_(other.close_) {}

HdfId& HdfId::operator=(HdfId&& other) noexcept {
    if (this != &other) {
        close();
        id_ = std::exchange(other.id_, H5I_INVALID_HID);
        close_ = other.close_;
    }
    return *this;
}

bool HdfId::close() noexcept {
    if (id_ < 0 || close_ == nullptr) {
        return true;
    }
    // The identifier is cleared before the closer runs, so the destructor cannot close it again,
    // even after a failure.
    const herr_t status = close_(std::exchange(id_, H5I_INVALID_HID));
    return status >= 0;
}

}  // namespace zelvor::hdf
