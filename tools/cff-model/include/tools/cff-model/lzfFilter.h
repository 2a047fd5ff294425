#pragma once

namespace cffmodel {

// cff-model owns its process's HDF5, so it may teach it h5py's LZF filter,
// which Debian's HDF5 lacks: case files written by h5py with
// compression="lzf" then read. The plug-in never does this inside a host.
void provideLzfDecoder();

}  // namespace cffmodel
