#pragma once

#include <vector>

#include "cfflib/hdf/UninitialisedAllocator.h"

namespace zelvor::hdf {

// The values of an integer dataset, read whole: sized without a zero-fill,
// since the read writes every element.
template <typename T>
using IntegerColumn = std::vector<T, UninitialisedAllocator<T>>;

}  // namespace zelvor::hdf
