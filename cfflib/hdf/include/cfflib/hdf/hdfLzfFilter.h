#pragma once

namespace zelvor::hdf {

// h5py's LZF filter, as HDF5 knows it by number.
inline constexpr int kLzfFilterId = 32000;

// Registers a decoder of h5py's LZF filter (through liblzf) with this
// process's HDF5, unless HDF5 already has one that decodes. For programs that
// own their process's HDF5 (cff-model): a library inside a host never
// registers filters, since the host owns HDF5's filter table. Returns whether
// LZF data can be decoded afterwards.
bool provideLzfDecoder();

}  // namespace zelvor::hdf
