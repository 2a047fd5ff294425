/*
 * Reads a dataset's full extent, H5S_ALL on both sides, turning a negative H5Dread status into
 * HdfError.
 */
#include "hdfReadWhole.h"

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {

void readWhole(const HdfId& dataset, hid_t memoryType, hid_t transfer, void* data) {
    if (H5Dread(dataset.get(), memoryType, H5S_ALL, H5S_ALL, transfer, data) < 0) {
        throwHdfFailure("H5Dread");
    }
}

}  // namespace zelvor::hdf
