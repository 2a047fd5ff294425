/*
 * Counts the open HDF5 objects while an error guard covers the call.
 */
#include "cfflib/Hdf5Diagnostics.h"

#include "cfflib/Hdf5ErrorGuard.h"
#include "cfflib/hdfDiagnostics.h"

namespace zelvor {

std::size_t openHdf5ObjectCount() {
    const hdf::Hdf5ErrorGuard quiet;
    return hdf::openObjectCount();
}

}  // namespace zelvor
