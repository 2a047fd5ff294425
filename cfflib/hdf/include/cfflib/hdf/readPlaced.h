#pragma once

#include <hdf5.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The size of one piece of a read taken a piece at a time: half the L2 cache
// of the machines we measure on, so that a piece and the lines it is copied
// to stay in it together.
inline constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

// The file address of a dataset's data when a read of bytes is worth
// placing (cacheLineShift.h): HDF5 copies smaller reads through its own
// buffer, and only contiguous data is copied straight from the file.
std::optional<std::uint64_t> placementAddress(const HdfId& dataset, std::size_t bytes);

// Reads the whole dataset, count elements of elementBytes each in
// memoryType, with the transfer properties transfer, into data, where each
// element lies at a multiple of alignment (a power of two up to 16). Where
// the copy out of the page cache is fast for data, with one read straight
// into it; else a piece of about kPieceBytes at a time into one small buffer
// at a fast place, each copied on to data while both are still in L2: one
// pass over data, where a shifted read of the whole and a move down
// afterwards write it twice, the second time with none of it cached. A
// dataset whose rows (its outermost dimension's steps) are larger than a
// piece is read whole wherever data lies. False when HDF5 fails, with its
// error stack left for the caller; throws HdfError when the dataspace cannot
// be read.
bool readPlaced(const HdfId& dataset, hid_t memoryType, hid_t transfer, std::size_t elementBytes, std::size_t alignment,
                std::size_t count, char* data);

}  // namespace zelvor::hdf
