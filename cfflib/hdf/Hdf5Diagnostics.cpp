/*
 * Counts the HDF5 objects open across all files of the process, silently, reporting a failed count
 * as 0.
 */
#include "cfflib/hdf/Hdf5Diagnostics.h"

#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor {

std::size_t openHdf5ObjectCount() {
    const hdf::HdfErrorScope quiet;
    const ssize_t count = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL);
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

}  // namespace zelvor
