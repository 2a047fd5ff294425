#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "literal/findLiteral.h"

namespace cfftext {

// Byte position in text of the first occurrence of pattern at or after from,
// or std::string_view::npos; from must not lie beyond the end of text. The
// same result as findLiteral over the rest of the text from `from`, but the
// first sixteen starts are tried inline, with no call: for loops whose next
// occurrence is usually a few bytes on, where the call and the set-up of the
// full search cost more than the search itself.
inline std::size_t findLiteralFrom(std::string_view text, std::string_view pattern, std::size_t from) noexcept {
    const std::size_t length = pattern.size();
#if defined(__SSE2__)
    // Sixteen starts read seventeen bytes; a pattern of two or more bytes
    // keeps them, and every candidate's whole pattern, inside the text.
    if (length >= 2 && text.size() - from >= 15 + length) {
        const char* const at = text.data() + from;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(here, _mm_set1_epi8(pattern[0])), _mm_cmpeq_epi8(next, _mm_set1_epi8(pattern[1])))));
        for (; mask != 0; mask &= mask - 1) {
            const auto start = static_cast<std::size_t>(__builtin_ctz(mask));
            std::size_t matched = 2;
            while (matched < length && at[start + matched] == pattern[matched]) {
                ++matched;
            }
            if (matched == length) {
                return from + start;
            }
        }
        from += 16;
    }
#endif
    const std::size_t offset = findLiteral(text.substr(from), pattern);
    return offset == std::string_view::npos ? offset : from + offset;
}

}  // namespace cfftext
