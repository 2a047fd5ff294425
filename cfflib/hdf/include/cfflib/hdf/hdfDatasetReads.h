#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/TextLimit.h"

namespace zelvor::hdf {

// Type, dataspace and storage of an open dataset, without reading its data.
DatasetInfo describeDataset(const HdfId& dataset);

// Each read takes the whole dataset; count is the number of elements the
// caller has checked it to hold. Large contiguous data lands where the copy
// out of the page cache is fast (cacheLineShift.h, readPlaced.h). Integer
// reads convert from any stored integer type and throw HdfError(OutOfRange)
// for a value that does not fit, instead of clamping it.
IntegerColumn<std::int32_t> readInt32(const HdfId& dataset, std::size_t count);
IntegerColumn<std::uint64_t> readUInt64(const HdfId& dataset, std::size_t count);
// The bytes of an unsigned 8-bit integer dataset, every value kept, into
// bytes: its memory is reused, and bytes beyond its old length are not
// cleared before the read overwrites them all (where the standard library has
// std::string::resize_and_overwrite; else they are). A block of
// kAdvisedForeignBytes or more is read into huge pages where the system
// allows them (adviseHugePagesWithin, largeBlocks.h).
void readBytes(const HdfId& dataset, std::size_t count, std::string& bytes);
// The texts of a string dataset (fixed- or variable-length, as info says):
// fixed-length ones trimmed by their padding, null variable-length ones empty.
// Variable-length texts stay within limit (see TextLimit); fixed-length ones
// take exactly what the caller has counted and ignore it.
std::vector<std::string> readStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                     TextLimit& limit);
// The same texts in one buffer.
StringColumn readStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit);

}  // namespace zelvor::hdf
