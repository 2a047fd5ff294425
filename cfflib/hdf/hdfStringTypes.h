#pragma once

#include <cstddef>

#include "cfflib/hdf/CharacterSet.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/StringPadding.h"

namespace zelvor::hdf {

// The one map between HDF5's string padding and character-set codes and ours,
// for what is read and what is written alike.
StringPadding stringPaddingOf(H5T_str_t pad) noexcept;
CharacterSet characterSetOf(H5T_cset_t cset) noexcept;

// A string datatype of length bytes with padding and charset, or a
// variable-length one when length is 0. Throws HdfError.
HdfId makeStringType(std::size_t length, StringPadding padding, CharacterSet charset);

}  // namespace zelvor::hdf
