#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

// The longest field compactShortField takes, and the most quote bytes in it.
inline constexpr std::size_t kShortFieldBytes = 16;
inline constexpr int kShortFieldQuotes = 4;

// Writes the bytes of a field of up to kShortFieldBytes bytes that are not
// quote, in order, to out, and sets length to their number. Reads the
// kShortFieldBytes bytes from field, also those after the field, and writes
// up to kShortFieldBytes bytes to out. Returns false, with nothing written, when
// the field holds more than kShortFieldQuotes quote bytes.
//
// Every field takes the same steps, however many quotes it holds, so that
// fields of different kinds in random order cost no mispredicted branches:
// the bytes stay in one register, and each quote is dropped by taking the
// bytes before it as they are and those after it from the bytes shifted
// down by one. The steps past the last quote drop a lane at or past the end
// of the kept bytes, which changes none of them.
inline bool compactShortField(const char* field, std::size_t size, char quote, char* out,
                              std::size_t& length) noexcept {
#if defined(__SSE2__)
    // Sixteen bytes from kBefore + 16 - at: all ones in the lanes below at.
    alignas(16) static constexpr signed char kBefore[32] = {
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    std::uint32_t quotes = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(quote)))) &
                           ((std::uint32_t{1} << size) - 1);
    std::size_t kept = size;
    for (int step = 0; step < kShortFieldQuotes; ++step) {
        // The quote's lane once the quotes before it are gone; with no quote
        // left, sixteen less the drops so far, at or past the kept bytes.
        const int at = std::min(std::countr_zero(quotes), 16) - static_cast<int>(size - kept);
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBefore + 16 - at));
        bytes = _mm_or_si128(_mm_and_si128(before, bytes), _mm_andnot_si128(before, _mm_srli_si128(bytes, 1)));
        kept -= quotes != 0 ? 1 : 0;
        quotes &= quotes - 1;
    }
    if (quotes != 0) {
        return false;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    length = kept;
    return true;
#else
    if (std::count(field, field + size, quote) > kShortFieldQuotes) {
        return false;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        out[kept] = field[i];
        kept += field[i] != quote ? 1 : 0;
    }
    length = kept;
    return true;
#endif
}

}  // namespace gtm::import
