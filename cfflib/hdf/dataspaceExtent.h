#pragma once

#include <hdf5.h>

#include <vector>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The dimensions of a simple dataspace, outermost first; none for a scalar
// or null one. Throws HdfError.
std::vector<hsize_t> dataspaceExtent(const HdfId& space);

// A simple dataspace of that extent, outermost first; invalid when HDF5
// refuses it, for the caller to report.
HdfId simpleDataspace(const std::vector<hsize_t>& extent);

}  // namespace zelvor::hdf
