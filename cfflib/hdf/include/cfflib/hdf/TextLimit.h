#pragma once

#include <cstdint>

namespace zelvor::hdf {

// The bytes a read of variable-length strings may have HDF5 allocate for its
// texts, and afterwards what HDF5 asked for. HDF5 counts each text with its
// terminating NUL. A read that would pass the limit stops before allocating
// and throws VlenLimitExceeded.
struct TextLimit {
    std::uint64_t bytes = 0;
    std::uint64_t claimed = 0;
};

}  // namespace zelvor::hdf
