#pragma once

#include <cstdint>
#include <stdexcept>

namespace zelvor::hdf {

// Thrown by a read of variable-length strings whose texts ask for more memory
// than its TextLimit; claimedBytes is what HDF5 had asked for when the read
// stopped, the refused request included.
class VlenLimitExceeded : public std::runtime_error {
public:
    explicit VlenLimitExceeded(std::uint64_t claimedBytes)
        : std::runtime_error("the variable-length strings ask for more memory than allowed"),
          claimedBytes_(claimedBytes) {}

    std::uint64_t claimedBytes() const noexcept { return claimedBytes_; }

private:
    std::uint64_t claimedBytes_;
};

}  // namespace zelvor::hdf
