#pragma once

#include <cstdint>

#include "cfflib/casefile/LayoutReader.h"

namespace zelvor {

// Fails unless the dataset's storage can hold what it declares, so that HDF5
// is never asked to read data whose storage does not match: compact data of
// exactly extent x element size, contiguous data of exactly that size lying
// inside the file, chunks that cover it (compressed chunks by at most the
// largest expansion a filter achieves), and only filters this HDF5 can decode.
void checkStorage(const LayoutReader& layout, const LayoutReader::Dataset& dataset);

// Fails unless heapBytes, the texts a variable-length string dataset claims,
// fit in the file: heap data is stored as it is, never compressed.
void checkVariableLengthHeap(const LayoutReader& layout, const LayoutReader::Dataset& dataset, std::uint64_t heapBytes);

}  // namespace zelvor
