#include "tools/cff-model/lzfFilter.h"

#include "cfflib/hdf/hdfLzfFilter.h"

namespace cffmodel {

// Without a decoder an LZF file is refused with a message naming the filter,
// which is what the tool would say anyway; the result needs no handling.
void provideLzfDecoder() { static_cast<void>(zelvor::hdf::provideLzfDecoder()); }

}  // namespace cffmodel
