#pragma once

#include <hdf5.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace cffbench {

// Owns one HDF5 id and closes it with the matching H5?close. The benchmark
// floor and the file figures talk to HDF5 directly, without our CFF library.
class HdfHandle {
public:
    using Close = herr_t (*)(hid_t);

    HdfHandle(hid_t id, Close close, const std::string& what) : id_(id), close_(close) {
        if (id_ < 0) {
            throw std::runtime_error("HDF5 could not open " + what);
        }
    }
    ~HdfHandle() {
        if (id_ >= 0) close_(id_);
    }
    HdfHandle(HdfHandle&& other) noexcept : id_(std::exchange(other.id_, -1)), close_(other.close_) {}
    HdfHandle(const HdfHandle&) = delete;
    HdfHandle& operator=(const HdfHandle&) = delete;
    HdfHandle& operator=(HdfHandle&&) = delete;

    hid_t get() const noexcept { return id_; }

private:
    hid_t id_;
    Close close_;
};

}  // namespace cffbench
