#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvor {

// Calls visit(at) for each at, in ascending order, where bytes[at, at + 4)
// spell "HEAP", the signature of an HDF5 local heap's header, until a call
// returns true; returns whether one did. Reads no byte outside
// [bytes, bytes + length).
//
// The local-heap scan runs this over every byte of a case file before HDF5
// opens it. In most files an "H" is rare, and glibc's memchr, in the widest
// vector code the processor has, skips the stretches between them faster than
// any SSE2 loop could. A file dense in "H" would make that a call per byte,
// so after an "H" found within kNear bytes of the search's start the next
// kWindow starts are compared sixteen at a time, the four bytes loaded one
// apart: at most one memchr call per kNear bytes whatever the bytes are, and
// none of the window's work where "H" is as sparse as in random bytes.
template <typename Visit>
bool forEachHeapSignature(const unsigned char* bytes, std::size_t length, Visit&& visit) {
    if (length < 4) {
        return false;
    }
    // Starts that leave four bytes before the end.
    const std::size_t starts = length - 3;
    const auto matches = [bytes](std::size_t start) {
        return bytes[start + 1] == 'E' && bytes[start + 2] == 'A' && bytes[start + 3] == 'P';
    };
    std::size_t at = 0;
    while (at < starts) {
        const std::size_t searchedFrom = at;
        const void* const found = std::memchr(bytes + at, 'H', starts - at);
        if (found == nullptr) {
            return false;
        }
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
        if (matches(at) && visit(at)) {
            return true;
        }
        ++at;
#if defined(__SSE2__)
        constexpr std::size_t kNear = 16;
        constexpr std::size_t kWindow = 256;
        if (at - searchedFrom > kNear) {
            continue;
        }
        // Sixteen starts from at read bytes [at, at + 19): inside the text
        // while at + 15 is a start.
        const auto spells = [bytes](std::size_t from, std::size_t offset, char letter) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from + offset));
            return _mm_cmpeq_epi8(here, _mm_set1_epi8(letter));
        };
        for (const std::size_t end = at + kWindow; at < end && starts - at >= 16; at += 16) {
            const __m128i heap = _mm_and_si128(_mm_and_si128(spells(at, 0, 'H'), spells(at, 1, 'E')),
                                               _mm_and_si128(spells(at, 2, 'A'), spells(at, 3, 'P')));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(heap)); mask != 0; mask &= mask - 1) {
                if (visit(at + static_cast<std::size_t>(__builtin_ctz(mask)))) {
                    return true;
                }
            }
        }
#endif
    }
    return false;
}

}  // namespace zelvor
