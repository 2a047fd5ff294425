#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

// Reads the groups of a dual-cell-zones setting 64 bytes at a time, where
// they are plain: "(" and ")" alternate, each "(" is followed directly by the
// group's name (a byte that is neither white space nor ")"), and every other
// field inside a group is nothing but digits. In such a block every byte is
// classified once and the ends of all its id fields come out as one mask, so
// a walker only converts the digits before each end; nothing depends on how
// many ids a group holds.
//
// A block that is not plain is refused whole and leaves the state carried
// between blocks as it was, so the caller can read it another way, knowing
// whether it starts inside a group.
class PlainGroupMasks {
public:
    static constexpr std::size_t kBlock = 64;

    struct Block {
        std::uint64_t idEnds = 0;   // the byte after each id field: a blank or the group's ")"
        std::uint64_t openers = 0;  // each group's "("
    };

    // Classifies the 64 bytes at block. Parentheses count only where within
    // has its bit set: outside it the block is as if between groups. False
    // when the block is not plain.
    bool classify(const char* block, std::uint64_t within, Block& out) noexcept {
        const Classes classes = classesOf(block);
        const std::uint64_t openers = classes.openers & within;
        const std::uint64_t closers = classes.closers & within;
        // Field bytes: all but blanks and ")", so "(" starts the name's run.
        const std::uint64_t fields = ~classes.separators;
        const std::uint64_t inside = prefixXor(openers | closers) ^ inside_;
        if (((openers & ~inside) | (closers & inside)) != 0) {
            return false;
        }
        // The run of field bytes from each "(", the group's name: adding the
        // "(" bit to the field mask carries through the run and clears it.
        // A name still running at the block's end carries into the next.
        std::uint64_t sum = 0;
        const bool nameRunsOn = addCarrying(fields, openers, nameCarry_, sum);
        const std::uint64_t names = fields & ~sum;
        const std::uint64_t nameStarts = (openers << 1) | openerCarry_;
        const std::uint64_t ids = inside & fields & ~names;
        if (((nameStarts & classes.spaces) | (ids & ~classes.digits)) != 0) {
            return false;
        }
        out.idEnds = classes.separators & ((ids << 1) | idCarry_);
        out.openers = openers;
        inside_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(inside) >> 63);
        nameCarry_ = nameRunsOn ? 1 : 0;
        idCarry_ = ids >> 63;
        openerCarry_ = openers >> 63;
        return true;
    }

    // Whether the next block starts inside a group.
    bool insideGroup() const noexcept { return inside_ != 0; }

private:
    struct Classes {
        std::uint64_t openers = 0;
        std::uint64_t closers = 0;
        std::uint64_t separators = 0;  // blanks and ")"
        std::uint64_t spaces = 0;      // the separators and the other white space
        std::uint64_t digits = 0;
    };

    static Classes classesOf(const char* at) noexcept {
        Classes classes;
#if defined(__SSE2__)
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i opener = _mm_set1_epi8('(');
        const __m128i closer = _mm_set1_epi8(')');
        const __m128i zero = _mm_set1_epi8('0');
        const __m128i nine = _mm_set1_epi8(9);
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i fourPastTab = _mm_set1_epi8('\r' - '\t');
        for (unsigned lane = 0; lane < kBlock / 16; ++lane) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * lane));
            const auto bitsOf = [lane](__m128i matches) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * lane);
            };
            // Unsigned range tests: a byte is in [low, low + n] when its
            // distance from low, as an unsigned byte, is at most n.
            const __m128i fromZero = _mm_sub_epi8(chunk, zero);
            const __m128i fromTab = _mm_sub_epi8(chunk, tab);
            const __m128i isCloser = _mm_cmpeq_epi8(chunk, closer);
            const __m128i isSeparator = _mm_or_si128(_mm_cmpeq_epi8(chunk, blank), isCloser);
            const __m128i isControlSpace = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, fourPastTab), fromTab);
            classes.openers |= bitsOf(_mm_cmpeq_epi8(chunk, opener));
            classes.closers |= bitsOf(isCloser);
            classes.separators |= bitsOf(isSeparator);
            classes.spaces |= bitsOf(_mm_or_si128(isSeparator, isControlSpace));
            classes.digits |= bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, nine), fromZero));
        }
#else
        for (unsigned i = 0; i < kBlock; ++i) {
            const char byte = at[i];
            const bool separator = byte == ' ' || byte == ')';
            classes.openers |= std::uint64_t{byte == '('} << i;
            classes.closers |= std::uint64_t{byte == ')'} << i;
            classes.separators |= std::uint64_t{separator} << i;
            classes.spaces |= std::uint64_t{separator || (byte >= '\t' && byte <= '\r')} << i;
            classes.digits |= std::uint64_t{byte >= '0' && byte <= '9'} << i;
        }
#endif
        return classes;
    }

    // Each bit becomes the parity of the bits at and below it: 1 from a "("
    // up to the byte before its ")".
    static std::uint64_t prefixXor(std::uint64_t bits) noexcept {
        for (unsigned shift = 1; shift < 64; shift *= 2) {
            bits ^= bits << shift;
        }
        return bits;
    }

    // sum = a + b + carryIn; true when the addition carries out of bit 63.
    static bool addCarrying(std::uint64_t a, std::uint64_t b, std::uint64_t carryIn, std::uint64_t& sum) noexcept {
        std::uint64_t partial = 0;
        const bool first = __builtin_add_overflow(a, b, &partial);
        const bool second = __builtin_add_overflow(partial, carryIn, &sum);
        return first || second;
    }

    std::uint64_t inside_ = 0;  // all ones when the last block ended inside a group
    std::uint64_t nameCarry_ = 0;
    std::uint64_t idCarry_ = 0;
    std::uint64_t openerCarry_ = 0;
};

}  // namespace gtm::import
