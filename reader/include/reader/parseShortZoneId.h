#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

// What parseShortZoneId returns for a field it leaves to the full conversion.
inline constexpr std::int32_t kNotShortZoneId = -1;

namespace shortzoneid {

// Bits of the high nibble of every byte of word that is not a digit, zero in
// the others: a byte is a digit when its high nibble is 3 both as it is and
// after adding 6 (which carries out of '9' and nothing below it). The top
// bits are kept out of the sum, so no byte carries into the next.
constexpr std::uint64_t notDigitBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kZeros = 0x3030'3030'3030'3030ULL;
    constexpr std::uint64_t kHighNibbles = 0xF0F0'F0F0'F0F0'F0F0ULL;
    constexpr std::uint64_t kTopBits = 0x8080'8080'8080'8080ULL;
    const std::uint64_t low = word & ~kTopBits;
    return (word & kTopBits) | ((low & kHighNibbles) ^ kZeros) |
           (((low + 0x0606'0606'0606'0606ULL) & kHighNibbles) ^ kZeros);
}

// The decimal value of eight digit values, one per byte, the most
// significant in the lowest byte (the first in the text). Pairs, then
// quadruples, then all eight: each step multiplies the more significant half
// by its power of ten and adds the other into the upper half, then shifts
// that down.
constexpr std::int32_t valueOfDigits(std::uint64_t digits) noexcept {
    std::uint64_t value = (digits * ((10 << 8) + 1)) >> 8;
    value = ((value & 0x00FF'00FF'00FF'00FFULL) * ((100 << 16) + 1)) >> 16;
    value = ((value & 0x0000'FFFF'0000'FFFFULL) * ((std::uint64_t{10000} << 32) + 1)) >> 32;
    return static_cast<std::int32_t>(value & 0xFFFF'FFFFULL);
}

}  // namespace shortzoneid

// Reads a field of one to eight plain decimal digits that ends just before
// fieldEnd, without a branch on its length: the eight bytes before fieldEnd
// are loaded as one word, the bytes in front of the field are replaced by
// '0', and the digits are checked and combined a word at a time. Such a
// field is never negative (it fits in 27 bits); anything else (a sign, white
// space, any other byte, more than eight or no bytes) gives kNotShortZoneId
// and is left to the full conversion. The caller guarantees that the eight
// bytes before fieldEnd are readable.
inline std::int32_t parseShortZoneId(const char* fieldEnd, std::size_t length) noexcept {
    constexpr std::size_t kWordBytes = 8;
    if (length - 1 >= kWordBytes) {
        return kNotShortZoneId;
    }
    if constexpr (std::endian::native != std::endian::little) {
        std::uint32_t value = 0;
        for (const char* at = fieldEnd - length; at != fieldEnd; ++at) {
            if (*at < '0' || *at > '9') {
                return kNotShortZoneId;
            }
            value = value * 10U + static_cast<std::uint32_t>(*at - '0');
        }
        return static_cast<std::int32_t>(value);
    } else {
        constexpr std::uint64_t kZeros = 0x3030'3030'3030'3030ULL;
        std::uint64_t word = 0;
        std::memcpy(&word, fieldEnd - kWordBytes, kWordBytes);
        // The field's first byte is the lowest of its bytes in the word's
        // upper end; the bytes below it become leading zeros.
        const std::uint64_t field = ~std::uint64_t{0} << (8 * (kWordBytes - length));
        word = (word & field) | (kZeros & ~field);
        if (shortzoneid::notDigitBytes(word) != 0) {
            return kNotShortZoneId;
        }
        return shortzoneid::valueOfDigits(word & 0x0F0F'0F0F'0F0F'0F0FULL);
    }
}

// Reads the run of one to seven digits that ends just before fieldEnd: the
// run starts after the last non-digit among the eight bytes before fieldEnd,
// so neither its start nor its length is needed. Eight digits in a row give
// kNotShortZoneId (the run may be longer), for the caller to convert in full.
// The caller guarantees that the byte before fieldEnd is a digit and that the
// eight bytes before it are readable.
inline std::int32_t parseDigitsEndingAt(const char* fieldEnd) noexcept {
    constexpr std::size_t kWordBytes = 8;
    if constexpr (std::endian::native != std::endian::little) {
        std::size_t length = 0;
        while (length < kWordBytes && fieldEnd[-1 - static_cast<std::ptrdiff_t>(length)] >= '0' &&
               fieldEnd[-1 - static_cast<std::ptrdiff_t>(length)] <= '9') {
            ++length;
        }
        return length < kWordBytes ? parseShortZoneId(fieldEnd, length) : kNotShortZoneId;
    }
    std::uint64_t word = 0;
    std::memcpy(&word, fieldEnd - kWordBytes, kWordBytes);
    const std::uint64_t notDigits = shortzoneid::notDigitBytes(word);
    if (notDigits == 0) {
        return kNotShortZoneId;
    }
    // The highest non-digit byte holds a bit of its high nibble, so the count
    // of zero bits above it is eight per digit above it, plus at most three:
    // between 8 and 56 bits once rounded down, the field's bits.
    const auto fieldBits = static_cast<unsigned>(std::countl_zero(notDigits)) & ~7U;
    const std::uint64_t field = ~(~std::uint64_t{0} >> fieldBits);
    return shortzoneid::valueOfDigits(word & field & 0x0F0F'0F0F'0F0F'0F0FULL);
}

// parseDigitsEndingAt for two runs at once, with SSE2 the two words side by
// side in one register: writes both ids to out[0] and out[1] and returns
// true, or returns false when either run has eight digits or more. The same
// guarantees for both ends.
inline bool parseTwoDigitRunsEndingAt(const char* first, const char* second, std::int32_t* out) noexcept {
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        constexpr int kWordBytes = 8;
        const __m128i words =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first - kWordBytes)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second - kWordBytes)));
        // Digit values where the bytes are digits; every byte at or below a
        // byte that is not one (toward the word's start) is dropped.
        const __m128i values = _mm_sub_epi8(words, _mm_set1_epi8('0'));
        const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
        __m128i dropped = _mm_andnot_si128(digits, _mm_set1_epi8(-1));
        dropped = _mm_or_si128(dropped, _mm_srli_epi64(dropped, 8));
        dropped = _mm_or_si128(dropped, _mm_srli_epi64(dropped, 16));
        dropped = _mm_or_si128(dropped, _mm_srli_epi64(dropped, 32));
        // A word's first byte is dropped unless all eight are digits.
        if ((_mm_movemask_epi8(dropped) & 0x0101) != 0x0101) {
            return false;
        }
        const __m128i field = _mm_andnot_si128(dropped, values);
        // As valueOfDigits: pairs in 16 bits (the first times ten plus the
        // second, through the high byte of a 16-bit product), quadruples in
        // 32 bits, all eight in 64.
        const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(field, _mm_set1_epi16(0x0A01)), 8);
        const __m128i quadruples = _mm_madd_epi16(pairs, _mm_set1_epi32((1 << 16) | 100));
        const __m128i eights =
            _mm_add_epi64(_mm_mul_epu32(quadruples, _mm_set1_epi64x(10000)), _mm_srli_epi64(quadruples, 32));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(eights, _MM_SHUFFLE(3, 1, 2, 0)));
        return true;
    }
#endif
    out[0] = parseDigitsEndingAt(first);
    out[1] = parseDigitsEndingAt(second);
    return out[0] != kNotShortZoneId && out[1] != kNotShortZoneId;
}

}  // namespace gtm::import
