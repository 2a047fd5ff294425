#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/TextLimit.h"

namespace zelvor::hdf {

// The most rows one H5Dread of a contiguous one-dimensional dataset of
// variable-length strings converts: the pointers, texts and conversion buffer
// of a piece (under 256 KiB for names) stay in the core's cache from the
// moment HDF5 writes them until they are packed into the column, and they are
// the same memory for every piece. Other datasets are read in one H5Dread.
inline constexpr std::size_t kVlenPieceRows = 4096;

// The texts of a variable-length string dataset of count rows (count > 0),
// read in the file's character set; null texts come back empty. HDF5
// allocates them within limit (TextLimit), which counts what it asked for
// over the whole dataset; a read that would pass it throws VlenLimitExceeded.
std::vector<std::string> readVariableLengthStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                                   TextLimit& limit);
// The same texts packed into one buffer.
StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit);

}  // namespace zelvor::hdf
