#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reader/ByteSet.h"

namespace gtm::import {

namespace whitespace {

// High bit set in each byte of word that is white space (" \t\n\v\f\r"),
// exactly: the bytes are compared as 7-bit values that cannot carry into
// their neighbours, and bytes with the high bit set are never white space.
inline constexpr std::uint64_t bytesOf(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101U;
    constexpr std::uint64_t kLow7 = 0x7f7f'7f7f'7f7f'7f7fU;
    constexpr std::uint64_t kHigh = 0x8080'8080'8080'8080U;
    const std::uint64_t low = word & kLow7;
    // '\t' (9) to '\r' (13): below 14 and above 8; the blank: below 33 and above 31.
    const std::uint64_t controls = (kOnes * (127 + 14) - low) & (low + kOnes * (127 - 8));
    const std::uint64_t blanks = (kOnes * (127 + 33) - low) & (low + kOnes * (127 - 31));
    return (controls | blanks) & ~word & kHigh;
}

inline constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080U;

// Offset of the first byte at or after from whose white-space test equals
// wanted, or size. Eight bytes at a time, then byte by byte for the tail.
template <bool wanted>
inline std::size_t findFirst(const char* bytes, std::size_t from, std::size_t size) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        for (; from + 8 <= size; from += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + from, sizeof word);
            const std::uint64_t white = bytesOf(word);
            const std::uint64_t hits = wanted ? white : ~white & kHighBits;
            if (hits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            }
        }
    }
    while (from < size && isWhiteSpace(bytes[from]) != wanted) {
        ++from;
    }
    return from;
}

}  // namespace whitespace

// Offset of the first white-space byte at or after from, or size.
inline std::size_t findWhiteSpace(const char* bytes, std::size_t from, std::size_t size) noexcept {
    return whitespace::findFirst<true>(bytes, from, size);
}

// Offset of the first byte at or after from that is not white space, or size.
inline std::size_t skipWhiteSpace(const char* bytes, std::size_t from, std::size_t size) noexcept {
    return whitespace::findFirst<false>(bytes, from, size);
}

}  // namespace gtm::import
