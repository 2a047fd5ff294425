/*
 * Passes the process-exit request on to the hdf layer unchanged.
 */
#include "cfflib/Hdf5ProcessExit.h"

#include "cfflib/hdfDiagnostics.h"

namespace zelvor {

void skipHdf5TeardownAtExit() { hdf::skipTeardownAtExit(); }

}  // namespace zelvor
