#include "cfflib/hdf/Hdf5ProcessExit.h"

#include "cfflib/hdf/hdfDiagnostics.h"

namespace zelvor {

void skipHdf5TeardownAtExit() { hdf::skipTeardownAtExit(); }

}  // namespace zelvor
