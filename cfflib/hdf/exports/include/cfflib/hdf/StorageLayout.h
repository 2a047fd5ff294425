#pragma once

namespace zelvor {

// Where HDF5 keeps the raw data of a dataset inside the file.
enum class StorageLayout {
    Contiguous,
    Compact,  // in the object header; small datasets only
    Chunked,
};

}  // namespace zelvor
