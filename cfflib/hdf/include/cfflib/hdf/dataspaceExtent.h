#pragma once

#include <hdf5.h>

#include <vector>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The dimensions of a simple dataspace, outermost first; none for a scalar
// or null one. Throws HdfError.
std::vector<hsize_t> dataspaceExtent(const HdfId& space);

}  // namespace zelvor::hdf
