#pragma once

#include <cstddef>

namespace zelvor::hdf {

// HDF5 objects (files, groups, datasets, types, spaces, attributes) open in
// this process.
std::size_t openObjectCount();

// Makes one HDF5 call fail on purpose, outside any error guard, so that the
// current automatic error handler runs once.
void provokeError();

// H5dont_atexit: no library teardown when the process exits.
void skipTeardownAtExit();

}  // namespace zelvor::hdf
