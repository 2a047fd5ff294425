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

// Searches a text for up to three chosen byte values, first, second and
// third (they may be equal), with the text cut into blocks of 64 bytes. A
// block's matches are computed once, sixteen bytes per compare, as one bit
// per byte; every search that lands in the block after that is a shift and
// a count of trailing zeros. Splitting short fields needs two or three
// searches per field, so they share the block's work instead of each
// scanning on its own. Every search returns the first offset at or after
// from that qualifies, or the text's size when none does. Reads no byte
// outside the text.
class ByteMaskScanner {
public:
    ByteMaskScanner(std::string_view text, char first, char second, char third) noexcept
        : bytes_(text.data()), size_(text.size()), first_(first), second_(second), third_(third) {}

    // The first byte equal to first (second, third; first or second).
    std::size_t findFirst(std::size_t from) noexcept {
        return find(from, [](std::uint64_t first, std::uint64_t, std::uint64_t) { return first; });
    }
    std::size_t findSecond(std::size_t from) noexcept {
        return find(from, [](std::uint64_t, std::uint64_t second, std::uint64_t) { return second; });
    }
    std::size_t findThird(std::size_t from) noexcept {
        return find(from, [](std::uint64_t, std::uint64_t, std::uint64_t third) { return third; });
    }
    std::size_t findEither(std::size_t from) noexcept {
        return find(from, [](std::uint64_t first, std::uint64_t second, std::uint64_t) { return first | second; });
    }
    // The first byte that is not first.
    std::size_t skipFirst(std::size_t from) noexcept {
        return find(from, [](std::uint64_t first, std::uint64_t, std::uint64_t) { return ~first; });
    }

private:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kNoBlock = ~std::size_t{0};

    template <typename Select>
    std::size_t find(std::size_t from, Select select) noexcept {
        while (from < size_) {
            const std::size_t base = from & ~(kBlock - 1);
            if (base != loaded_) {
                load(base);
            }
            const std::uint64_t hits = select(firstMask_, secondMask_, thirdMask_) >> (from - base);
            if (hits != 0) {
                // Bits past the end of the text come from the padding of the
                // last block and mean "not found".
                const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(hits));
                return at < size_ ? at : size_;
            }
            from = base + kBlock;
        }
        return size_;
    }

    void load(std::size_t base) noexcept {
        loaded_ = base;
        if (base + kBlock <= size_) {
            masksOf(bytes_ + base);
            return;
        }
        char tail[kBlock] = {};
        std::memcpy(tail, bytes_ + base, size_ - base);
        masksOf(tail);
    }

#if defined(__SSE2__)
    static std::uint64_t bitsOf(__m128i matches) noexcept {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
    }
#endif

    void masksOf(const char* block) noexcept {
#if defined(__SSE2__)
        const __m128i first = _mm_set1_epi8(first_);
        const __m128i second = _mm_set1_epi8(second_);
        const __m128i third = _mm_set1_epi8(third_);
        std::uint64_t firstMask = 0;
        std::uint64_t secondMask = 0;
        std::uint64_t thirdMask = 0;
        for (std::size_t lane = 0; lane < kBlock / 16; ++lane) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * lane));
            const auto shift = static_cast<unsigned>(16 * lane);
            firstMask |= bitsOf(_mm_cmpeq_epi8(bytes, first)) << shift;
            secondMask |= bitsOf(_mm_cmpeq_epi8(bytes, second)) << shift;
            thirdMask |= bitsOf(_mm_cmpeq_epi8(bytes, third)) << shift;
        }
        firstMask_ = firstMask;
        secondMask_ = secondMask;
        thirdMask_ = thirdMask;
#else
        firstMask_ = 0;
        secondMask_ = 0;
        thirdMask_ = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            firstMask_ |= static_cast<std::uint64_t>(block[i] == first_) << i;
            secondMask_ |= static_cast<std::uint64_t>(block[i] == second_) << i;
            thirdMask_ |= static_cast<std::uint64_t>(block[i] == third_) << i;
        }
#endif
    }

    const char* bytes_;
    std::size_t size_;
    char first_;
    char second_;
    char third_;
    std::size_t loaded_ = kNoBlock;
    std::uint64_t firstMask_ = 0;
    std::uint64_t secondMask_ = 0;
    std::uint64_t thirdMask_ = 0;
};

}  // namespace gtm::import
