#pragma once

#include "cff/CffExport.h"

namespace zelvor {

// For short-lived programs that close every case file before they exit:
// tells HDF5 not to tear itself down at process exit. HDF5 1.10 can keep
// internal cache entries of a damaged file it failed to read, and its
// teardown then prints "infinite loop closing library" to stderr; a tool that
// promises one line per failure must not let that through. Call it first
// thing in main, before any HDF5 work (later calls have no effect). Library
// hosts that use HDF5 themselves leave it alone.
ZELVOR_CFF_API void skipHdf5TeardownAtExit();

}  // namespace zelvor
