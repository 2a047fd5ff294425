/*
 * Translates between HDF5 dataspaces and plain vectors of dimension sizes, one function for each
 * direction.
 */
#include "dataspaceExtent.h"

#include <cstddef>

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {

std::vector<hsize_t> dataspaceExtent(const HdfId& space) {
    if (H5Sget_simple_extent_type(space.get()) != H5S_SIMPLE) {
        return {};
    }
    const int rank = H5Sget_simple_extent_ndims(space.get());
    if (rank < 0) {
        throwHdfFailure("H5Sget_simple_extent_ndims");
    }
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    // With rank 0 the vector has no elements to fill, so the second query is skipped.
    if (rank > 0 && H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) < 0) {
        throwHdfFailure("H5Sget_simple_extent_dims");
    }
    return dims;
}

HdfId simpleDataspace(const std::vector<hsize_t>& extent) {
    return HdfId::dataspace(H5Screate_simple(static_cast<int>(extent.size()), extent.data(), nullptr));
}

}  // namespace zelvor::hdf
