#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace gtm::import {

// The place of the lowest set bit of bits, which must not be zero, and bits
// without it: the step of every walk over a block's mask of field starts or
// ends.
inline std::size_t takeLowestBit(std::uint64_t& bits) noexcept {
    const auto at = static_cast<std::size_t>(std::countr_zero(bits));
    bits &= bits - 1;
    return at;
}

}  // namespace gtm::import
