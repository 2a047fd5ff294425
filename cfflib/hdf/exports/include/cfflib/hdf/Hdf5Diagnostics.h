#pragma once

#include <cstddef>

#include "cff/CffExport.h"

namespace zelvor {

// HDF5 objects open in this process, of every file. Lets tests show that a
// deleted provider leaves nothing open.
ZELVOR_CFF_API std::size_t openHdf5ObjectCount();

}  // namespace zelvor
