#pragma once

#include <hdf5.h>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The layer's one call of H5Dread: every element of dataset into data, which
// the caller has sized for all of them in memoryType, converted under the
// transfer properties given (H5P_DEFAULT for none). Throws HdfError with
// HDF5's error stack, which it clears.
void readWhole(const HdfId& dataset, hid_t memoryType, hid_t transfer, void* data);

}  // namespace zelvor::hdf
