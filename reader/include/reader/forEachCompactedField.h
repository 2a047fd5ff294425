#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "reader/forEachQuotedField.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

// Calls token(bytes, readableEnd) for every field that splitTokens(text,
// tokens, {delimiter}, {quote}, "", false) makes a token of, in text order,
// with the field's quote bytes already taken out (not yet stripped); quote
// must differ from delimiter. bytes lies in a buffer of the pass, valid for
// the call only, from which the bytes up to readableEnd may be read, at least
// kCompactSlack past the field's end.
//
// The fields are found as forEachQuotedField finds them. Every block of 64
// bytes is also copied to the buffer without its quote bytes, run by run
// between them with copies of sixteen bytes, and the number of quote bytes
// before each byte is counted with prefix sums; a field is then a view of the
// buffer between the places its ends moved to. Fields with
// and without quotes take the same steps, so their random order costs no
// mispredicted branch, and the buffer holds just the current block and the
// field still open at its start.
namespace compactedfield {

// dropped[i]: how many of the bytes before block[i] are quote, for i from 0
// to 64. Exclusive prefix sums of the quote bytes, sixteen lanes at a time.
inline void quotesBefore(const char* block, char quote, std::uint8_t* dropped) noexcept {
#if defined(__SSE2__)
    const __m128i quoteBytes = _mm_set1_epi8(quote);
    __m128i carry = _mm_setzero_si128();
    for (unsigned lane = 0; lane < quotedfield::kBlock / 16; ++lane) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * lane));
        // One in the lanes of quote bytes.
        const __m128i ones = _mm_sub_epi8(_mm_setzero_si128(), _mm_cmpeq_epi8(chunk, quoteBytes));
        __m128i sums = _mm_slli_si128(ones, 1);
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 1));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 2));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
        sums = _mm_add_epi8(sums, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dropped + 16 * lane), sums);
        // The count through the lane's last byte, in every lane.
        const __m128i total = _mm_add_epi8(sums, ones);
        carry = _mm_unpackhi_epi8(total, total);
        carry = _mm_unpackhi_epi16(carry, carry);
        carry = _mm_shuffle_epi32(carry, 0xff);
    }
    dropped[quotedfield::kBlock] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(carry));
#else
    std::uint8_t count = 0;
    for (std::size_t i = 0; i < quotedfield::kBlock; ++i) {
        dropped[i] = count;
        count += block[i] == quote ? 1 : 0;
    }
    dropped[quotedfield::kBlock] = count;
#endif
}

}  // namespace compactedfield

template <typename Token>
void forEachCompactedField(std::string_view text, char delimiter, char quote, Token&& token) {
    using namespace quotedfield;
    constexpr std::size_t kCompactSlack = 16;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    // Zeroed when it grows, so that reads past a field's end see bytes written.
    std::vector<char> buffer(4 * kBlock + kCompactSlack);
    std::uint64_t insideBefore = 0;
    bool separatorBefore = true;  // the text's start counts as after one
    constexpr std::size_t kNoField = ~std::size_t{0};
    std::size_t fieldBegin = kNoField;  // in the buffer
    std::size_t kept = 0;               // bytes in the buffer
    for (std::size_t base = 0; base < size; base += kBlock) {
        // The block with room to read sixteen bytes from any of its bytes.
        alignas(16) char block[kBlock + 16] = {};
        std::uint64_t past = 0;  // the bits of bytes beyond the text
        if (base + kBlock <= size) {
            std::memcpy(block, bytes + base, kBlock);
        } else {
            std::memcpy(block, bytes + base, size - base);
            past = bitsFrom(size - base);
        }
        BlockBits bits = bitsOfBlock(block, delimiter, quote);
        bits.delimiters &= ~past;
        bits.quotes &= ~past;
        const std::uint64_t inside = inclusiveParity(bits.quotes) ^ insideBefore;
        insideBefore = std::uint64_t{0} - (inside >> 63);
        // Bytes beyond the text end the last field like a delimiter.
        const std::uint64_t separators = (bits.delimiters & ~inside) | past;

        // Only an open field's bytes need to stay in the buffer.
        if (fieldBegin == kNoField) {
            kept = 0;
        } else if (fieldBegin != 0) {
            std::memmove(buffer.data(), buffer.data() + fieldBegin, kept - fieldBegin);
            kept -= fieldBegin;
            fieldBegin = 0;
        }
        if (buffer.size() < kept + kBlock + kCompactSlack) {
            buffer.resize(2 * (kept + kBlock + kCompactSlack));
        }
        char* const out = buffer.data();
        std::array<std::uint8_t, kBlock + 1> dropped;  // quote bytes before each byte of the block
        compactedfield::quotesBefore(block, quote, dropped.data());
        // The runs between quote bytes, each copied sixteen bytes at a time
        // to just after the run before it.
        std::size_t runBegin = 0;
        std::uint64_t quotesLeft = bits.quotes;
        for (;;) {
            const std::size_t runEnd =
                quotesLeft == 0 ? kBlock : static_cast<std::size_t>(std::countr_zero(quotesLeft));
            // Most runs are short: one copy, taken for empty runs too (the
            // next run overwrites it), and a loop only for longer runs.
            char* const to = out + kept + runBegin - dropped[runBegin];
            std::memcpy(to, block + runBegin, 16);
            for (std::size_t from = runBegin + 16; from < runEnd; from += 16) {
                std::memcpy(to + (from - runBegin), block + from, 16);
            }
            if (quotesLeft == 0) {
                break;
            }
            quotesLeft &= quotesLeft - 1;
            runBegin = runEnd + 1;
        }
        const std::size_t blockBase = kept;
        kept += kBlock - dropped[kBlock];
        const char* const readableEnd = out + buffer.size();

        // Fields start at bytes after a separator and end at separators
        // after a field byte; the two alternate, so each is taken in turn.
        const std::uint64_t afterSeparator = (separators << 1) | (separatorBefore ? 1 : 0);
        separatorBefore = (separators >> 63) != 0;
        std::uint64_t starts = ~separators & afterSeparator;
        std::uint64_t ends = separators & ~afterSeparator;
        for (;;) {
            if (fieldBegin == kNoField) {
                if (starts == 0) {
                    break;
                }
                const auto at = static_cast<std::size_t>(std::countr_zero(starts));
                starts &= starts - 1;
                fieldBegin = blockBase + at - dropped[at];
            }
            if (ends == 0) {
                break;
            }
            const auto end = static_cast<std::size_t>(std::countr_zero(ends));
            ends &= ends - 1;
            token(std::string_view(out + fieldBegin, blockBase + end - dropped[end] - fieldBegin), readableEnd);
            fieldBegin = kNoField;
        }
    }
    if (fieldBegin != kNoField) {
        token(std::string_view(buffer.data() + fieldBegin, kept - fieldBegin), buffer.data() + buffer.size());
    }
}

}  // namespace gtm::import
