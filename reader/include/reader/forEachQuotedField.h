#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reader/takeLowestBit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

namespace quotedfield {

inline constexpr std::size_t kBlock = 64;

// One bit per byte of a block of 64: which bytes are the delimiter, which
// the quote.
struct BlockBits {
    std::uint64_t delimiters = 0;
    std::uint64_t quotes = 0;
};

inline BlockBits bitsOfBlock(const char* block, char delimiter, char quote) noexcept {
    BlockBits bits;
#if defined(__SSE2__)
    const __m128i delimiterBytes = _mm_set1_epi8(delimiter);
    const __m128i quoteBytes = _mm_set1_epi8(quote);
    for (unsigned lane = 0; lane < kBlock / 16; ++lane) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * lane));
        const auto isDelimiter = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, delimiterBytes)));
        const auto isQuote = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quoteBytes)));
        bits.delimiters |= std::uint64_t{isDelimiter} << (16 * lane);
        bits.quotes |= std::uint64_t{isQuote} << (16 * lane);
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) {
        bits.delimiters |= std::uint64_t{block[i] == delimiter} << i;
        bits.quotes |= std::uint64_t{block[i] == quote} << i;
    }
#endif
    return bits;
}

// Bit i set where bytes[i] is byte, for the sixteen bytes from bytes.
inline std::uint32_t bitsOf16(const char* bytes, char byte) noexcept {
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
#else
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 16; ++i) {
        bits |= std::uint32_t{bytes[i] == byte} << i;
    }
    return bits;
#endif
}

// Bit i of the result is the parity of the bits 0 to i of bits: set from an
// opening quote up to the byte before its closing quote.
inline std::uint64_t inclusiveParity(std::uint64_t bits) noexcept {
    for (unsigned shift = 1; shift < 64; shift *= 2) {
        bits ^= bits << shift;
    }
    return bits;
}

// The bits [from, 64) set.
inline std::uint64_t bitsFrom(std::size_t from) noexcept { return ~std::uint64_t{0} << from; }

}  // namespace quotedfield

// Calls field(run, quoted) for every field that splitTokens(text, tokens,
// {delimiter}, {quote}, "", false) makes a token of, in text order, before
// the token loses its quote bytes and is stripped; quote must differ from
// delimiter. Under those sets the quote bytes pair up in text order, each
// odd one opening a quoted piece and the next one closing it, whether it
// starts a piece or ends an unquoted one. A field is therefore a maximal
// non-empty run of bytes that holds no delimiter outside quotes; quoted says
// whether it holds a quote byte. Without a quote byte in the sets, pass the
// delimiter as quote: no byte is then counted as one.
//
// The text is read in blocks of 64 bytes: the delimiters and quotes of a
// block are found sixteen bytes per compare, the quoted stretches come from
// the running parity of the quote bits, and the ends of fields are bit scans
// over the delimiters outside them. Reads no byte outside the text.
template <typename Field>
void forEachQuotedField(std::string_view text, char delimiter, char quote, Field&& field) {
    using namespace quotedfield;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    const bool quotes = quote != delimiter;
    // All ones while the text is inside a quoted piece at a block's start.
    std::uint64_t insideBefore = 0;
    constexpr std::size_t kNoField = ~std::size_t{0};
    std::size_t fieldBegin = kNoField;
    bool fieldQuoted = false;
    bool separatorBefore = true;  // the text's start counts as after one
    for (std::size_t base = 0; base < size; base += kBlock) {
        BlockBits bits;
        std::uint64_t past = 0;  // the bits of bytes beyond the text
        if (base + kBlock <= size) {
            bits = bitsOfBlock(bytes + base, delimiter, quote);
        } else {
            char tail[kBlock] = {};
            std::memcpy(tail, bytes + base, size - base);
            bits = bitsOfBlock(tail, delimiter, quote);
            past = bitsFrom(size - base);
            bits.delimiters &= ~past;
            bits.quotes &= ~past;
        }
        std::uint64_t separators = bits.delimiters;
        if (quotes) {
            const std::uint64_t inside = inclusiveParity(bits.quotes) ^ insideBefore;
            insideBefore = std::uint64_t{0} - (inside >> 63);
            separators &= ~inside;
        } else {
            bits.quotes = 0;
        }
        // Bytes beyond the text end the last field like a delimiter.
        separators |= past;

        // Fields start at bytes after a separator and end at separators
        // after a field byte; the two alternate, so each is taken in turn.
        const std::uint64_t afterSeparator = (separators << 1) | (separatorBefore ? 1 : 0);
        separatorBefore = (separators >> 63) != 0;
        std::uint64_t starts = ~separators & afterSeparator;
        std::uint64_t ends = separators & ~afterSeparator;
        if (fieldBegin != kNoField) {
            if (ends == 0) {
                fieldQuoted = fieldQuoted || bits.quotes != 0;
                continue;
            }
            const std::size_t end = takeLowestBit(ends);
            fieldQuoted = fieldQuoted || (bits.quotes & ~bitsFrom(end)) != 0;
            field(std::string_view(bytes + fieldBegin, base + end - fieldBegin), fieldQuoted);
            fieldBegin = kNoField;
        }
        while (ends != 0) {
            const std::size_t at = takeLowestBit(starts);
            const std::size_t end = takeLowestBit(ends);
            field(std::string_view(bytes + base + at, end - at), (bits.quotes & bitsFrom(at) & ~bitsFrom(end)) != 0);
        }
        if (starts != 0) {
            const auto at = static_cast<std::size_t>(std::countr_zero(starts));
            fieldBegin = base + at;
            fieldQuoted = (bits.quotes & bitsFrom(at)) != 0;
        }
    }
    if (fieldBegin != kNoField) {
        field(std::string_view(bytes + fieldBegin, size - fieldBegin), fieldQuoted);
    }
}

}  // namespace gtm::import
