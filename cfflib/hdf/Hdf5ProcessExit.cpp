/*
 * Keeps HDF5 from registering its exit cleanup, so it must run before HDF5 initialises.
 */
#include "cfflib/hdf/Hdf5ProcessExit.h"

#include <hdf5.h>

namespace zelvor {

void skipHdf5TeardownAtExit() { H5dont_atexit(); }

}  // namespace zelvor
