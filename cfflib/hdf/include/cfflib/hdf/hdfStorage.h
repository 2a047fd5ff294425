#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

enum class StorageKind { Compact, Contiguous, Chunked, Other };

// One filter of a dataset's pipeline, as the file names it and as this
// process's HDF5 can apply it.
struct StorageFilter {
    int id = 0;
    std::string name;        // the name stored with the filter; may be empty
    bool decodes = false;    // HDF5 has the filter (built in or as a plug-in) and it can decode
    bool compresses = true;  // false for filters that never shrink data (shuffle, checksum)
};

// Where and how a dataset keeps its raw data, read from its layout and
// creation properties without touching the data.
struct DatasetStorage {
    StorageKind kind = StorageKind::Other;
    std::uint64_t storedBytes = 0;  // bytes the file holds for the data (for chunks: allocated)
    // Address of contiguous data in the file, when it is allocated.
    std::optional<std::uint64_t> address;
    // Bytes one element takes in the file: the type's size, or for a
    // variable-length string the heap reference HDF5 stores per row.
    std::uint64_t fileElementBytes = 0;
    // Chunked data: the bytes of one whole chunk in the file's type, which
    // HDF5 decodes into a buffer of that size before copying out of it.
    std::uint64_t chunkBytes = 0;
    std::vector<StorageFilter> filters;
};

// Whether this process's HDF5 has filter id, built in or from a plug-in
// folder, and can decode with it.
bool filterDecodes(int id);

// Throws HdfError.
DatasetStorage describeStorage(const HdfId& dataset, const DatasetInfo& info);

}  // namespace zelvor::hdf
