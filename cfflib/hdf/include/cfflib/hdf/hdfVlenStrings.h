#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/TextLimit.h"

namespace zelvor::hdf {

// The texts of a variable-length string dataset of count rows (count > 0),
// read with one H5Dread in the file's character set; null texts come back
// empty. HDF5 allocates them within limit (TextLimit), which learns what it
// asked for; a read that would pass it throws VlenLimitExceeded.
std::vector<std::string> readVariableLengthStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                                   TextLimit& limit);
// The same texts packed into one buffer.
StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit);

}  // namespace zelvor::hdf
