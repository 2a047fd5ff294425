#pragma once

#include <cstddef>
#include <string>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/TextLimit.h"

namespace zelvor::hdf {

// Reads of variable-length string datasets, in the file's character set
// (HDF5 converts no text between ASCII and UTF-8). HDF5 allocates the texts
// within limit (TextLimit) through an HdfVlenArena; a read that would pass it
// throws VlenLimitExceeded. Null texts come back empty.

// The count texts (count > 0) of a dataset of any rank, in one column.
StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit);

// The one text of a scalar dataset, straight into text's own buffer.
void readVariableLengthText(const HdfId& dataset, const DatasetInfo& info, TextLimit& limit, std::string& text);

}  // namespace zelvor::hdf
