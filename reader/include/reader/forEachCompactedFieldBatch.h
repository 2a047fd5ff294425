#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "reader/forEachQuotedField.h"
#include "reader/takeLowestBit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

namespace compactedfield {

// The bytes of one field, in the buffer of the pass.
struct Field {
    std::size_t begin;
    std::size_t size;
};

// Fields handed over at once, in text order, all in one buffer. The bytes up
// to readableEnd may be read, at least kSlack past every field's end.
struct Batch {
    static constexpr std::size_t kSlack = 16;

    const char* buffer;
    const Field* fields;
    std::size_t count;
    const char* readableEnd;
};

// compactBlock one byte at a time, for targets without SSE2: every byte is
// written, a quote byte where the next kept byte then lands.
inline void compactBlockByteByByte(const char* block, char quote, std::uint8_t* dropped, char* out) noexcept {
    std::uint8_t count = 0;
    for (std::size_t i = 0; i < quotedfield::kBlock; ++i) {
        dropped[i] = count;
        out[i - count] = block[i];
        count = static_cast<std::uint8_t>(count + (block[i] == quote ? 1 : 0));
    }
    dropped[quotedfield::kBlock] = count;
}

#if defined(__SSE2__)
// One stage of dropping bytes from a lane: the bytes whose shift has the
// bit Step move down by Step places, their shifts with them.
template <int Step>
inline void moveDown(__m128i& bytes, __m128i& shifts) noexcept {
    const __m128i bit = _mm_set1_epi8(Step);
    const __m128i moving = _mm_cmpeq_epi8(_mm_and_si128(shifts, bit), bit);
    bytes = _mm_or_si128(_mm_andnot_si128(moving, bytes), _mm_srli_si128(_mm_and_si128(moving, bytes), Step));
    shifts = _mm_or_si128(_mm_andnot_si128(moving, shifts), _mm_srli_si128(_mm_and_si128(moving, shifts), Step));
}
#endif

// Copies the 64 bytes of block to out without its quote bytes and sets
// dropped[i] to the number of quote bytes before block[i], for i from 0 to
// 64. Writes up to sixteen bytes past the kept ones.
//
// Each lane of sixteen bytes is compacted in the register: the count of
// quote bytes before each byte in the lane (a prefix sum) is how far it has
// to move down; the bytes move by 1, 2, 4 and 8 places in turn, each by the
// steps whose bits its count has. Two kept bytes never land on one place in
// any step, as fewer quotes than places lie between them, so the bytes that
// move are or'ed into those that stay; quote bytes are zeroed first and
// never move.
inline void compactBlock(const char* block, char quote, std::uint8_t* dropped, char* out) noexcept {
#if defined(__SSE2__)
    const __m128i quoteBytes = _mm_set1_epi8(quote);
    __m128i carry = _mm_setzero_si128();
    std::size_t written = 0;
    for (unsigned lane = 0; lane < quotedfield::kBlock / 16; ++lane) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * lane));
        const __m128i isQuote = _mm_cmpeq_epi8(chunk, quoteBytes);
        // One in the lanes of quote bytes.
        const __m128i ones = _mm_sub_epi8(_mm_setzero_si128(), isQuote);
        __m128i sums = _mm_slli_si128(ones, 1);
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 1));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 2));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dropped + 16 * lane), _mm_add_epi8(sums, carry));

        __m128i bytes = _mm_andnot_si128(isQuote, chunk);
        __m128i shifts = _mm_andnot_si128(isQuote, sums);
        moveDown<1>(bytes, shifts);
        moveDown<2>(bytes, shifts);
        moveDown<4>(bytes, shifts);
        moveDown<8>(bytes, shifts);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), bytes);

        // The count through the lane's last byte, in every lane.
        const __m128i laneTotal = _mm_add_epi8(sums, ones);
        __m128i last = _mm_unpackhi_epi8(laneTotal, laneTotal);
        last = _mm_unpackhi_epi16(last, last);
        last = _mm_shuffle_epi32(last, 0xff);
        written += 16 - static_cast<std::size_t>(_mm_cvtsi128_si32(last) & 0xff);
        carry = _mm_add_epi8(carry, last);
    }
    dropped[quotedfield::kBlock] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(carry));
#else
    compactBlockByteByByte(block, quote, dropped, out);
#endif
}

}  // namespace compactedfield

// Calls batch(fields) for the fields that splitTokens(text, tokens,
// {delimiter}, {quote}, "", false) makes tokens of, in text order, a
// compactedfield::Batch at a time, each field with its quote bytes already
// taken out (not yet stripped, never empty); quote must differ from
// delimiter. The batch's buffer is valid for the call only.
//
// The fields are found as forEachQuotedField finds them. Every block of 64
// bytes is also copied to the buffer without its quote bytes, and the number
// of quote bytes before each byte is counted with prefix sums; a field is
// then the stretch of the buffer between the places its ends moved to.
// Fields with and without quotes take the same steps, so their random order
// costs no mispredicted branch. The fields of a stretch of blocks are found
// first and handed over together: the loop that stores them then keeps its
// own state in registers rather than sharing them with the search, and
// leaves the search's branches alone. The buffer holds the stretch and the
// field still open at its start.
template <typename Batch>
void forEachCompactedFieldBatch(std::string_view text, char delimiter, char quote, Batch&& batch) {
    using namespace quotedfield;
    using compactedfield::Field;
    constexpr std::size_t kSlack = compactedfield::Batch::kSlack;
    // Blocks per batch: enough fields to make the hand-over rare, few enough
    // that the fields and the buffer stay in the first-level cache.
    constexpr std::size_t kBatchBlocks = 16;
    constexpr std::size_t kBatchBytes = kBatchBlocks * kBlock;
    // A block holds at most kBlock / 2 field ends; the field open at the end
    // of the text is added after the last block.
    std::array<Field, kBatchBlocks * kBlock / 2 + 1> fields;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    // Zeroed when it grows, so that reads past a field's end see bytes written.
    std::vector<char> buffer(2 * kBatchBytes + kSlack);
    std::uint64_t insideBefore = 0;
    bool separatorBefore = true;  // the text's start counts as after one
    constexpr std::size_t kNoField = ~std::size_t{0};
    std::size_t fieldBegin = kNoField;  // in the buffer
    std::size_t kept = 0;               // bytes in the buffer
    std::size_t count = 0;              // fields in the batch
    // A field of quote bytes alone is no token: it is written and then
    // left out by not counting it, as an empty quote may come anywhere.
    const auto addField = [&](std::size_t begin, std::size_t end) {
        fields[count] = Field{begin, end - begin};
        count += end != begin ? 1 : 0;
    };
    const auto handOver = [&] {
        if (count != 0) {
            batch(compactedfield::Batch{buffer.data(), fields.data(), count, buffer.data() + buffer.size()});
            count = 0;
        }
    };
    for (std::size_t base = 0; base < size; base += kBlock) {
        if (base % kBatchBytes == 0) {
            handOver();
            // Only an open field's bytes need to stay in the buffer.
            if (fieldBegin == kNoField) {
                kept = 0;
            } else if (fieldBegin != 0) {
                std::memmove(buffer.data(), buffer.data() + fieldBegin, kept - fieldBegin);
                kept -= fieldBegin;
                fieldBegin = 0;
            }
            if (buffer.size() < kept + kBatchBytes + kSlack) {
                buffer.resize(2 * (kept + kBatchBytes + kSlack));
            }
        }
        // The block, straight from the text but for a last one that is short.
        char copy[kBlock] = {};
        const char* block = bytes + base;
        std::uint64_t past = 0;  // the bits of bytes beyond the text
        if (base + kBlock > size) {
            std::memcpy(copy, bytes + base, size - base);
            block = copy;
            past = bitsFrom(size - base);
        }
        BlockBits bits = bitsOfBlock(block, delimiter, quote);
        bits.delimiters &= ~past;
        bits.quotes &= ~past;
        const std::uint64_t inside = inclusiveParity(bits.quotes) ^ insideBefore;
        insideBefore = std::uint64_t{0} - (inside >> 63);
        // Bytes beyond the text end the last field like a delimiter.
        const std::uint64_t separators = (bits.delimiters & ~inside) | past;

        std::array<std::uint8_t, kBlock + 1> dropped;  // quote bytes before each byte of the block
        compactedfield::compactBlock(block, quote, dropped.data(), buffer.data() + kept);
        const std::size_t blockBase = kept;
        kept += kBlock - dropped[kBlock];

        // Fields start at bytes after a separator and end at separators
        // after a field byte; the two alternate.
        const std::uint64_t afterSeparator = (separators << 1) | (separatorBefore ? 1 : 0);
        separatorBefore = (separators >> 63) != 0;
        std::uint64_t starts = ~separators & afterSeparator;
        std::uint64_t ends = separators & ~afterSeparator;
        if (fieldBegin != kNoField && ends != 0) {
            const std::size_t end = takeLowestBit(ends);
            addField(fieldBegin, blockBase + end - dropped[end]);
            fieldBegin = kNoField;
        }
        while (ends != 0) {
            const std::size_t at = takeLowestBit(starts);
            const std::size_t end = takeLowestBit(ends);
            addField(blockBase + at - dropped[at], blockBase + end - dropped[end]);
        }
        if (starts != 0) {
            const auto at = static_cast<std::size_t>(std::countr_zero(starts));
            fieldBegin = blockBase + at - dropped[at];
        }
    }
    if (fieldBegin != kNoField) {
        addField(fieldBegin, kept);
    }
    handOver();
}

}  // namespace gtm::import
