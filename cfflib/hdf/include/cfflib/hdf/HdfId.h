#pragma once

#include <hdf5.h>

namespace zelvor::hdf {

// Owns one HDF5 identifier and closes it with the close function of its kind.
// Move-only, so an identifier is closed exactly once on every path.
class HdfId {
public:
    using Closer = herr_t (*)(hid_t);

    HdfId() noexcept = default;
    // Takes id (a negative id means "nothing owned").
    HdfId(hid_t id, Closer closer) noexcept;
    ~HdfId();

    HdfId(HdfId&& other) noexcept;
    HdfId& operator=(HdfId&& other) noexcept;
    HdfId(const HdfId&) = delete;
    HdfId& operator=(const HdfId&) = delete;

    static HdfId file(hid_t id) noexcept { return {id, &H5Fclose}; }
    static HdfId group(hid_t id) noexcept { return {id, &H5Gclose}; }
    static HdfId dataset(hid_t id) noexcept { return {id, &H5Dclose}; }
    static HdfId dataspace(hid_t id) noexcept { return {id, &H5Sclose}; }
    static HdfId datatype(hid_t id) noexcept { return {id, &H5Tclose}; }
    static HdfId propertyList(hid_t id) noexcept { return {id, &H5Pclose}; }
    // Any object opened with H5Oopen (group, dataset or named datatype).
    static HdfId object(hid_t id) noexcept { return {id, &H5Oclose}; }

    hid_t get() const noexcept { return id_; }
    bool valid() const noexcept { return id_ >= 0; }
    // Closes now; returns false when HDF5 reports a failure while closing.
    bool close() noexcept;

private:
    hid_t id_ = H5I_INVALID_HID;
    Closer close_ = nullptr;
};

}  // namespace zelvor::hdf
