#include "cfflib/hdf/hdfLzfFilter.h"

#include <hdf5.h>
#include <lzf.h>

#include <cerrno>
#include <cstdlib>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/hdfStorage.h"

namespace zelvor::hdf {
namespace {

// The chunk's size before compression, where h5py keeps it (third client
// value); a guess to grow from when it is missing.
size_t expandedSize(size_t valueCount, const unsigned values[], size_t compressedBytes) {
    if (valueCount >= 3 && values[2] != 0) {
        return values[2];
    }
    return compressedBytes * 4 + 64;
}

// HDF5's filter callback: decompresses *buffer of byteCount bytes in place of
// it. Returns the new size, or 0 for failure (HDF5 then fails the read).
size_t lzfDecode(unsigned flags, size_t valueCount, const unsigned values[], size_t byteCount, size_t* bufferSize,
                 void** buffer) {
    if ((flags & H5Z_FLAG_REVERSE) == 0) {
        return 0;
    }
    size_t capacity = expandedSize(valueCount, values, byteCount);
    // A chunk never grows past HDF5's own limit on chunk size (4 GiB).
    constexpr size_t kLargestChunk = size_t{4} << 30;
    while (capacity <= kLargestChunk) {
        void* expanded = std::malloc(capacity);
        if (expanded == nullptr) {
            return 0;
        }
        const unsigned int written = lzf_decompress(*buffer, static_cast<unsigned int>(byteCount), expanded,
                                                    static_cast<unsigned int>(capacity));
        if (written != 0) {
            std::free(*buffer);
            *buffer = expanded;
            *bufferSize = capacity;
            return written;
        }
        std::free(expanded);
        if (errno != E2BIG) {
            return 0;
        }
        capacity *= 2;
    }
    return 0;
}

}  // namespace

bool provideLzfDecoder() {
    const HdfErrorScope quiet;
    if (filterDecodes(kLzfFilterId)) {
        return true;
    }
    static const H5Z_class2_t lzf = {
        H5Z_CLASS_T_VERS, kLzfFilterId, 0,          1, "lzf (decoder of cff-model, through liblzf)",
        nullptr,          nullptr,      &lzfDecode,
    };
    if (H5Zregister(&lzf) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    return filterDecodes(kLzfFilterId);
}

}  // namespace zelvor::hdf
