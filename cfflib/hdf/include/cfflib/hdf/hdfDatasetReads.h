#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/TextLimit.h"

namespace zelvor::hdf {

// Type, dataspace and storage of an open dataset, without reading its data.
DatasetInfo describeDataset(const HdfId& dataset);

// Each read takes the whole dataset in one H5Dread into a buffer sized once;
// count is the number of elements the caller has checked it to hold. They
// throw HdfError.

// Integers converted from any stored integer type; a value that does not fit
// throws HdfError(OutOfRange) instead of being clamped.
IntegerColumn<std::int32_t> readInt32(const HdfId& dataset, std::size_t count);
IntegerColumn<std::uint64_t> readUInt64(const HdfId& dataset, std::size_t count);

// The texts of a string dataset of any rank, fixed- or variable-length as
// info says: fixed-length ones trimmed by their padding, null variable-length
// ones empty. Variable-length texts stay within limit (see TextLimit);
// fixed-length ones take exactly what the caller has counted and ignore it.
StringColumn readStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit);

// One text into text's own buffer: the count bytes of a 1-D dataset of
// unsigned 8-bit integers, every value kept, or the string of a scalar
// string dataset, trimmed or limited as above. The read holds no other copy
// of the text, and text's memory is reused where it is large enough, else
// freed before the new buffer is taken. Empty after a failure.
void readText(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit, std::string& text);

}  // namespace zelvor::hdf
