#include "literal/findLiteral.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cfftext {
namespace {

// Up to this length a candidate costs at most this many byte compares, so a
// search by the leading bytes stays linear in the text. Longer patterns go to
// glibc's two-way memmem, linear whatever the pattern but with a table built
// per call.
constexpr std::size_t kShortPattern = 32;

// True when the candidate at `at` carries the whole pattern; its first two
// bytes are known to match already. A loop rather than memcmp: the rest is
// a few bytes, and the call would cost more than the compares.
inline bool restMatches(const char* at, const char* pattern, std::size_t length) {
    for (std::size_t i = 2; i < length; ++i) {
        if (at[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// First start in [at, lastStart] that carries the pattern, with memchr
// finding the candidates for the first byte.
const char* searchByFirstByte(const char* at, const char* lastStart, const char* pattern, std::size_t length) {
    while (at <= lastStart) {
        const auto* candidate =
            static_cast<const char*>(std::memchr(at, pattern[0], static_cast<std::size_t>(lastStart - at) + 1));
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate[1] == pattern[1] && restMatches(candidate, pattern, length)) {
            return candidate;
        }
        at = candidate + 1;
    }
    return nullptr;
}

// A pattern of two to kShortPattern bytes. Settings text is full of the
// typical first byte "(", so candidates are filtered on the first two bytes
// together, sixteen start positions at a time.
const char* searchShort(const char* begin, const char* end, const char* pattern, std::size_t length) {
    const char* const lastStart = end - length;
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i second = _mm_set1_epi8(pattern[1]);
    // A block of sixteen starts reads seventeen bytes; the pattern's length
    // of two or more keeps them inside the text while a start of the block
    // lies at or before lastStart + 1 - 16.
    while (lastStart - at >= 15) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second))));
        // Most blocks hold no candidate; keeping that path the straight one
        // keeps the loop short.
        while (__builtin_expect(mask != 0, 0)) {
            const char* const candidate = at + __builtin_ctz(mask);
            if (restMatches(candidate, pattern, length)) {
                return candidate;
            }
            mask &= mask - 1;
        }
        at += 16;
    }
#endif
    return searchByFirstByte(at, lastStart, pattern, length);
}

}  // namespace

std::size_t findLiteral(std::string_view text, std::string_view pattern) noexcept {
    const std::size_t length = pattern.size();
    if (length == 0) {
        return 0;
    }
    if (length > text.size()) {
        return std::string_view::npos;
    }
    const char* const begin = text.data();
    const char* found = nullptr;
    if (length == 1) {
        found = static_cast<const char*>(std::memchr(begin, pattern[0], text.size()));
    } else if (length <= kShortPattern) {
        found = searchShort(begin, begin + text.size(), pattern.data(), length);
    } else {
        found = static_cast<const char*>(::memmem(begin, text.size(), pattern.data(), length));
    }
    return found == nullptr ? std::string_view::npos : static_cast<std::size_t>(found - begin);
}

}  // namespace cfftext
