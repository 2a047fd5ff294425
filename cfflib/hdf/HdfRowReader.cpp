/*
 * Reads whole rows of a dataset, a row being one index of the first dimension; the constructor
 * takes the shape once, and read() narrows only that dimension.
 */
#include "cfflib/hdf/HdfRowReader.h"

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/dataspaceExtent.h"

namespace zelvor::hdf {

HdfRowReader::HdfRowReader(const HdfId& dataset, hid_t memoryType, hid_t transfer)
    : dataset_(dataset), memoryType_(memoryType), transfer_(transfer) {
    fileSpace_ = HdfId::dataspace(H5Dget_space(dataset.get()));
    if (!fileSpace_.valid()) {
        throwHdfFailure("H5Dget_space");
    }
    dims_ = dataspaceExtent(fileSpace_);
    if (dims_.empty()) {
        return;
    }
    rows_ = dims_[0];
    // A 100 x 3 x 2 dataset gives 100 rows of 6 elements; a one-dimensional one keeps 1.
    elementsPerRow_ = 1;
    for (std::size_t i = 1; i < dims_.size(); ++i) {
        elementsPerRow_ *= dims_[i];
    }
}

bool HdfRowReader::read(std::uint64_t first, std::uint64_t count, void* data) {
    std::vector<hsize_t> start(dims_.size(), 0);
    std::vector<hsize_t> extent = dims_;
    start[0] = first;
    extent[0] = count;
    if (H5Sselect_hyperslab(fileSpace_.get(), H5S_SELECT_SET, start.data(), nullptr, extent.data(), nullptr) < 0) {
        return false;
    }
    // The memory space has just the selected shape, so rows land back to back from the start of
    // data.
    const HdfId memorySpace = simpleDataspace(extent);
    return memorySpace.valid() &&
           H5Dread(dataset_.get(), memoryType_, memorySpace.get(), fileSpace_.get(), transfer_, data) >= 0;
}

}  // namespace zelvor::hdf
