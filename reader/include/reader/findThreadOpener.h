#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "literal/findLiteralFrom.h"

namespace gtm::import {

inline constexpr std::string_view kThreadOpener = "(39 (";

namespace threadopener {

#if defined(__SSE2__)
// One bit for each of the sixteen starts at `at` where the whole opener
// begins: the five bytes compared at five offsets, so that no candidate
// needs a check of its own.
inline unsigned openerStarts(const char* at) noexcept {
    __m128i match = _mm_set1_epi8(-1);
    for (std::size_t i = 0; i < kThreadOpener.size(); ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        match = _mm_and_si128(match, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kThreadOpener[i])));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(match));
}
#endif

}  // namespace threadopener

// Offset of the first thread-record opener at or after from, or npos; from
// must not lie beyond the end of text. A solver writes a record's settings
// after its closer, so the next opener lies a few dozen bytes on: the first
// 64 starts are tried inline, with no call and no per-candidate check, and
// only then the general search, which skips long stretches at memchr speed.
inline std::size_t findThreadOpener(std::string_view text, std::size_t from) noexcept {
#if defined(__SSE2__)
    constexpr std::size_t kInlineStarts = 64;
    // 64 starts read 64 + 4 bytes, all inside the text.
    if (text.size() - from >= kInlineStarts + kThreadOpener.size() - 1) {
        for (std::size_t block = 0; block < kInlineStarts; block += 16) {
            const unsigned starts = threadopener::openerStarts(text.data() + from + block);
            if (starts != 0) {
                return from + block + static_cast<std::size_t>(__builtin_ctz(starts));
            }
        }
        from += kInlineStarts;
    }
#endif
    return cfftext::findLiteralFrom(text, kThreadOpener, from);
}

// The first of cursor, cursor + 5, cursor + 10, ... at which no opener
// starts: the end of a run of openers back to back from cursor. Three
// openers (fifteen bytes) are compared at a time where sixteen bytes can be
// read, the rest one opener at a time.
inline std::size_t skipOpenerRun(std::string_view text, std::size_t cursor) noexcept {
#if defined(__SSE2__)
    static constexpr char kThreeOpeners[16] = {'(', '3', '9', ' ', '(', '(', '3', '9',
                                               ' ', '(', '(', '3', '9', ' ', '(', '\0'};
    constexpr unsigned kFifteenBytes = 0x7fffU;
    const __m128i three = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kThreeOpeners));
    while (text.size() - cursor >= sizeof kThreeOpeners) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + cursor));
        const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, three)));
        if ((equal & kFifteenBytes) != kFifteenBytes) {
            break;
        }
        cursor += 3 * kThreadOpener.size();
    }
#endif
    while (text.substr(cursor).starts_with(kThreadOpener)) {
        cursor += kThreadOpener.size();
    }
    return cursor;
}

}  // namespace gtm::import
