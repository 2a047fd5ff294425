#pragma once

#include <hdf5.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// Reads a dataset a run of rows at a time: rows are the steps of its
// outermost dimension, each holding every element of the inner ones. A read
// selects its run of the file's data and lands in a buffer of exactly that
// run, in the memory type and with the transfer properties given.
class HdfRowReader {
public:
    // Throws HdfError. The reader keeps the ids it is given, not copies:
    // they must outlive it.
    HdfRowReader(const HdfId& dataset, hid_t memoryType, hid_t transfer);

    // None for a scalar or null dataspace.
    std::uint64_t rows() const noexcept { return rows_; }
    std::uint64_t elementsPerRow() const noexcept { return elementsPerRow_; }

    // Reads rows [first, first + count) into data; false when HDF5 fails,
    // with its error stack left for the caller to report.
    bool read(std::uint64_t first, std::uint64_t count, void* data);

private:
    const HdfId& dataset_;
    hid_t memoryType_;
    hid_t transfer_;
    HdfId fileSpace_;
    std::vector<hsize_t> dims_;
    std::uint64_t rows_ = 0;
    std::uint64_t elementsPerRow_ = 0;
};

}  // namespace zelvor::hdf
