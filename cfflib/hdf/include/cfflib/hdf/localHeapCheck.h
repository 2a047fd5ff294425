#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "cfflib/hdf/CheckedFile.h"
#include "cfflib/hdf/HdfReadRefused.h"

namespace zelvor::hdf {

// A local heap (the name heap of a group in HDF5's original format) keeps a
// list of its free blocks, each naming the offset of the next. HDF5 1.10
// follows that list without any bound when it loads the heap, allocating a
// node per block, so a list that runs in a circle takes memory until the
// process dies. This checks the heap whose header HDF5 has just read: header
// holds the bytes read at headerAt, starting with the header's signature.
//
// It decodes what HDF5 decodes (the version, the data segment's size and
// address, the list's head; HDF5 ignores the reserved bytes, so this does
// too) and walks the list through the file with HDF5's own rules, reading
// two lengths per block and keeping no more than two offsets (Brent's cycle
// detection): the walk ends where HDF5's would, or finds the circle after at
// most about twice the list's length. A heap HDF5 refuses by itself (another
// version, a block outside the segment, a segment outside the file, which
// HDF5 must read whole before it walks the list) passes, since HDF5 never
// follows its list.
//
// Returns the refusal for a list that runs in a circle, or whose last block
// ends so close to the segment's end that HDF5 would read it past its buffer;
// nothing otherwise, also when the header or a block cannot be read.
std::optional<ReadRefusal> localHeapFault(const CheckedFile& file, std::uint64_t headerAt,
                                          std::span<const unsigned char> header);

}  // namespace zelvor::hdf
