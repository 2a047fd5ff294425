#pragma once

#include "cff/CffExport.h"

namespace zelvor {

// For short-lived programs that close every case file before they exit:
// tells HDF5 not to tear itself down at process exit. HDF5 1.10 loses memory
// for good on some damaged files it fails to read, and its teardown then
// prints "infinite loop closing library" to stderr. The library refuses the
// damage known to do that before HDF5 reads it (objectHeaderCheck.h), so a
// host's H5close stays quiet; a tool that promises one line per failure keeps
// this for what libhdf5 may lose on damage nobody has found yet. Call it
// first thing in main, before any HDF5 work (later calls have no effect).
// Library hosts that use HDF5 themselves leave it alone.
ZELVOR_CFF_API void skipHdf5TeardownAtExit();

}  // namespace zelvor
