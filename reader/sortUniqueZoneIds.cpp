#include "reader/sortUniqueZoneIds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {
namespace {

// Up to this span, plus 64 per id, a bitmap costs no more than the ids' own
// memory and one pass over it beats sorting.
constexpr std::uint64_t kFreeSpan = std::uint64_t{1} << 20;
constexpr std::uint64_t kSpanPerId = 64;
// Up to this span per id, a byte per possible id costs no more than the ids'
// own memory.
constexpr std::uint64_t kMarkBytesPerId = 4;

// The places of the set bits of every byte value, lowest first, and their
// number.
struct BytePlaces {
    std::array<std::array<std::uint8_t, 8>, 256> places{};
    std::array<std::uint8_t, 256> counts{};
};

constexpr BytePlaces kBytePlaces = [] {
    BytePlaces table;
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((byte >> bit & 1U) != 0) {
                table.places[byte][table.counts[byte]++] = static_cast<std::uint8_t>(bit);
            }
        }
    }
    return table;
}();

// Writes first plus the place of every set bit of bits to out, lowest first,
// and returns the end of what it wrote.
std::int32_t* writeEachBit(std::uint64_t bits, std::int64_t first, std::int32_t* out) noexcept {
    for (; bits != 0; bits &= bits - 1) {
        *out++ = static_cast<std::int32_t>(first + std::countr_zero(bits));
    }
    return out;
}

// The same a byte at a time through the table, without a branch per bit:
// eight ids are written for every byte and as many kept as it has bits set,
// so out must have room for 64 ids.
std::int32_t* writeEachByte(std::uint64_t bits, std::int64_t first, std::int32_t* out) noexcept {
    for (unsigned byte = 0; byte < 8; ++byte, bits >>= 8, first += 8) {
        const auto value = static_cast<unsigned>(bits & 0xFFU);
        const std::array<std::uint8_t, 8>& places = kBytePlaces.places[value];
#if defined(__SSE2__)
        // first lies within the ids' range, so it and every id from it fit in
        // 32 bits.
        const __m128i zero = _mm_setzero_si128();
        const __m128i base = _mm_set1_epi32(static_cast<std::int32_t>(first));
        const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(places.data())), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(base, _mm_unpacklo_epi16(wide, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_add_epi32(base, _mm_unpackhi_epi16(wide, zero)));
#else
        for (unsigned k = 0; k < 8; ++k) {
            out[k] = static_cast<std::int32_t>(first + places[k]);
        }
#endif
        out += kBytePlaces.counts[value];
    }
    return out;
}

// One bit per possible id from low, set for the ids in the list.
std::vector<std::uint64_t> markBits(const std::vector<std::int32_t>& ids, std::int64_t low, std::uint64_t span) {
    std::vector<std::uint64_t> marks((span + 63) / 64);
    for (const std::int32_t id : ids) {
        const auto bit = static_cast<std::uint64_t>(std::int64_t{id} - low);
        marks[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    return marks;
}

// The same bits through a byte per possible id: marking one is a store
// alone, where a bit is a read, an or and a write of a word that the next
// ids may need again; the bytes are then packed into bits 16 at a time.
std::vector<std::uint64_t> markBytes(const std::vector<std::int32_t>& ids, std::int64_t low, std::uint64_t span) {
    constexpr std::size_t kLane = 16;
    const std::size_t words = (span + 63) / 64;
    std::vector<std::uint8_t> bytes(words * 64);
    for (const std::int32_t id : ids) {
        bytes[static_cast<std::size_t>(std::int64_t{id} - low)] = 1;
    }
    std::vector<std::uint64_t> marks(words);
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t lane = 0; lane < 64 / kLane; ++lane) {
            const std::uint8_t* const at = bytes.data() + word * 64 + lane * kLane;
#if defined(__SSE2__)
            const __m128i set =
                _mm_cmpgt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_setzero_si128());
            const auto laneBits = static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(set)));
#else
            std::uint64_t laneBits = 0;
            for (std::size_t i = 0; i < kLane; ++i) {
                laneBits |= std::uint64_t{at[i]} << i;
            }
#endif
            bits |= laneBits << (kLane * lane);
        }
        marks[word] = bits;
    }
    return marks;
}

}  // namespace

void sortUniqueZoneIds(std::vector<std::int32_t>& ids) {
    if (ids.size() < 2) {
        return;
    }
    // A plain loop of min and max, which the compiler turns into vector
    // code; minmax_element's branch per element does not vectorise.
    std::int32_t lowest = ids.front();
    std::int32_t highest = ids.front();
    for (const std::int32_t id : ids) {
        lowest = std::min(lowest, id);
        highest = std::max(highest, id);
    }
    const std::int64_t low = lowest;
    const auto span = static_cast<std::uint64_t>(std::int64_t{highest} - low) + 1;
    if (span > kFreeSpan + kSpanPerId * ids.size()) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return;
    }
    const std::vector<std::uint64_t> marks =
        span <= kMarkBytesPerId * ids.size() ? markBytes(ids, low, span) : markBits(ids, low, span);
    // At most as many ids come back as went in, so they are written over the
    // list from its start.
    // Words are read back a byte at a time while the list has room for a
    // whole word's ids beyond those written, the rest bit by bit.
    std::int32_t* out = ids.data();
    std::int32_t* const roomyEnd = ids.size() >= 64 ? ids.data() + (ids.size() - 64) : ids.data();
    for (std::size_t word = 0; word < marks.size(); ++word) {
        const std::int64_t first = low + static_cast<std::int64_t>(word * 64);
        out = out < roomyEnd ? writeEachByte(marks[word], first, out) : writeEachBit(marks[word], first, out);
    }
    const auto count = static_cast<std::size_t>(out - ids.data());
    ids.resize(count);
}

}  // namespace gtm::import
