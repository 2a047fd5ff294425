#pragma once

#include <string>

namespace zelvor::hdf {

// A short text of HDF5's current error stack (innermost details first, a few
// entries at most), then clears the stack. Empty when the stack holds nothing.
std::string hdf5ErrorText();

}  // namespace zelvor::hdf
