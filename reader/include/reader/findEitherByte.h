#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gtm::import {

// Offset of the first byte at or after from that equals a or b, or size.
// Eight bytes are tested at once: after the exclusive or with each byte, a
// match is a zero byte, and the lowest zero byte of each test is exact (a
// borrow can only mark bytes above it), so the lower of the two is too.
inline std::size_t findEitherByte(const char* bytes, std::size_t from, std::size_t size, char a, char b) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101U;
        constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080U;
        const std::uint64_t spreadA = kOnes * static_cast<unsigned char>(a);
        const std::uint64_t spreadB = kOnes * static_cast<unsigned char>(b);
        for (; from + 8 <= size; from += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + from, sizeof word);
            const std::uint64_t x = word ^ spreadA;
            const std::uint64_t y = word ^ spreadB;
            const std::uint64_t hits = (((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighBits;
            if (hits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            }
        }
    }
    while (from < size && bytes[from] != a && bytes[from] != b) {
        ++from;
    }
    return from;
}

}  // namespace gtm::import
