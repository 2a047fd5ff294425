#include "cfflib/hdf/Hdf5Diagnostics.h"

#include "cfflib/hdf/Hdf5ErrorGuard.h"
#include "cfflib/hdf/hdfDiagnostics.h"

namespace zelvor {

std::size_t openHdf5ObjectCount() {
    const hdf::Hdf5ErrorGuard quiet;
    return hdf::openObjectCount();
}

}  // namespace zelvor
