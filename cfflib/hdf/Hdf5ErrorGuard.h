#pragma once

#include "cfflib/hdf/HdfAutoHandlerScope.h"

namespace zelvor::hdf {

// Silences HDF5's automatic error printing while our library works and
// restores the caller's handler afterwards: the library never prints. Errors
// stay on the stack, so hdf5ErrorText can still describe them.
class Hdf5ErrorGuard {
public:
    Hdf5ErrorGuard() noexcept : scope_(nullptr, nullptr) {}

private:
    HdfAutoHandlerScope scope_;
};

}  // namespace zelvor::hdf
