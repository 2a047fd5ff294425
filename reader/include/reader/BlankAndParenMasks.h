#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtm::import {

// Classifies a text's bytes 64 at a time, one bit per byte, for a walker that
// steps through parenthesised groups of blank-separated fields. Each byte is
// a blank, a ")" or a field byte (anything else, "(" included), and a block
// keeps two masks: its "(" and ")" bytes, and its boundaries, the bytes whose
// class differs from the byte before. Fields are the runs of field bytes, so
// inside a group the boundaries are where fields start and end and where the
// group closes. A block is classified once however many steps land in it.
//
// Two kinds of step: a search, the first "(" or ")" at or after an offset
// (or the text's size when there is none), and a walk over the boundaries
// in order. The walk takes its next boundary off a mask, one bit at a time,
// so that finding it does not wait for the offset of the one before. Reads
// no byte outside the text.
class BlankAndParenMasks {
public:
    explicit BlankAndParenMasks(std::string_view text) noexcept : bytes_(text.data()), size_(text.size()) {}

    // The first "(" or ")" at or after from.
    std::size_t nextParenthesis(std::size_t from) noexcept {
        if ((from & ~(kBlock - 1)) == base_) {
            const std::uint64_t hits = block_.parentheses >> (from - base_);
            if (hits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(hits));
            }
            from = base_ + kBlock;
        }
        while (from < size_) {
            const std::size_t base = from & ~(kBlock - 1);
            classify(base);
            const std::uint64_t hits = block_.parentheses >> (from - base);
            if (hits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(hits));
            }
            from = base + kBlock;
        }
        return size_;
    }

    // Starts the walk at from: the next boundary is the first at or after it.
    void walkFrom(std::size_t from) noexcept {
        walkBase_ = from & ~(kBlock - 1);
        if (walkBase_ != base_ && walkBase_ < size_) {
            classify(walkBase_);
        }
        pending_ = walkBase_ < size_ ? block_.boundaries & (~std::uint64_t{0} << (from - walkBase_)) : 0;
    }

    // The next boundary of the walk; the text's size when it reaches the end.
    std::size_t nextBoundary() noexcept {
        while (pending_ == 0) {
            walkBase_ += kBlock;
            if (walkBase_ >= size_) {
                return size_;
            }
            classify(walkBase_);
            pending_ = block_.boundaries;
        }
        const std::size_t at = walkBase_ + static_cast<std::size_t>(std::countr_zero(pending_));
        pending_ &= pending_ - 1;
        return at;
    }

private:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kNoBlock = ~std::size_t{0};

    struct Block {
        std::uint64_t parentheses = 0;
        std::uint64_t boundaries = 0;
    };

    // Classifying takes no object, so that the walker's state can stay in
    // registers across the call, and is kept out of line: it runs once per
    // block, and a copy of it at every step of the walker only made the
    // walker's loop larger (out of line measured a few per cent faster).
    void classify(std::size_t base) noexcept {
        if (base != base_) {
            base_ = base;
            block_ = classifyBlock(bytes_, size_, base);
        }
    }

    [[gnu::noinline]] static Block classifyBlock(const char* bytes, std::size_t size, std::size_t base) noexcept {
        // The byte before the block decides whether its first byte is a
        // boundary.
        const char before = base > 0 ? bytes[base - 1] : ' ';
        const std::uint64_t fieldBefore = before != ' ' && before != ')' ? 1 : 0;
        const std::uint64_t closerBefore = before == ')' ? 1 : 0;
        if (base + kBlock <= size) {
            return classifyBytes(bytes + base, fieldBefore, closerBefore);
        }
        // The padding is NUL, a field byte: a boundary can fall on the text's
        // end, never beyond it.
        char padded[kBlock] = {};
        std::memcpy(padded, bytes + base, size - base);
        return classifyBytes(padded, fieldBefore, closerBefore);
    }

    static Block classifyBytes(const char* at, std::uint64_t fieldBefore, std::uint64_t closerBefore) noexcept {
        std::uint64_t blanks = 0;
        std::uint64_t openers = 0;
        std::uint64_t closers = 0;
#if defined(__SSE2__)
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i opener = _mm_set1_epi8('(');
        const __m128i closer = _mm_set1_epi8(')');
        for (unsigned lane = 0; lane < kBlock / 16; ++lane) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * lane));
            const auto bitsOf = [lane](__m128i matches) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * lane);
            };
            blanks |= bitsOf(_mm_cmpeq_epi8(chunk, blank));
            openers |= bitsOf(_mm_cmpeq_epi8(chunk, opener));
            closers |= bitsOf(_mm_cmpeq_epi8(chunk, closer));
        }
#else
        for (unsigned i = 0; i < kBlock; ++i) {
            blanks |= std::uint64_t{at[i] == ' '} << i;
            openers |= std::uint64_t{at[i] == '('} << i;
            closers |= std::uint64_t{at[i] == ')'} << i;
        }
#endif
        const std::uint64_t fields = ~(blanks | closers);
        const std::uint64_t boundaries =
            (fields ^ ((fields << 1) | fieldBefore)) | (closers ^ ((closers << 1) | closerBefore));
        return Block{openers | closers, boundaries};
    }

    const char* bytes_;
    std::size_t size_;
    std::size_t base_ = kNoBlock;
    Block block_;
    std::size_t walkBase_ = 0;
    std::uint64_t pending_ = 0;
};

}  // namespace gtm::import
