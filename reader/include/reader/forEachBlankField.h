#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reader/ByteSet.h"

namespace gtm::import {

// Offset of the first blank at or after from, or size when there is none.
// Fields are a few bytes long, so eight bytes are tested at once without a
// branch per byte: a blank becomes a zero byte after the exclusive or, and
// the lowest zero byte is found exactly (a borrow can only mark bytes above it).
inline std::size_t findBlank(const char* bytes, std::size_t from, std::size_t size) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101U;
        constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080U;
        constexpr std::uint64_t kBlanks = 0x2020'2020'2020'2020U;
        for (; from + 8 <= size; from += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + from, sizeof word);
            word ^= kBlanks;
            const std::uint64_t zeroBytes = (word - kOnes) & ~word & kHighBits;
            if (zeroBytes != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(zeroBytes)) / 8;
            }
        }
    }
    while (from < size && bytes[from] != ' ') {
        ++from;
    }
    return from;
}

// Calls field(token) for every token that splitTokens(text, tokens, " ", "",
// "", false) would store, in the same order, as views into text: the runs of
// bytes between blanks, stripped of " \t\n\v\f\r" at both ends, those that
// are empty after stripping left out. The settings scans use it to read
// their fields without building a token list.
template <typename Field>
void forEachBlankField(std::string_view text, Field&& field) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t pos = 0;
    for (;;) {
        while (pos < size && bytes[pos] == ' ') {
            ++pos;
        }
        if (pos == size) {
            return;
        }
        std::size_t begin = pos;
        pos = findBlank(bytes, pos, size);
        // The run holds no blank, so only the other white-space bytes can
        // sit at its ends.
        std::size_t end = pos;
        while (begin < end && isWhiteSpace(bytes[begin])) {
            ++begin;
        }
        while (end > begin && isWhiteSpace(bytes[end - 1])) {
            --end;
        }
        if (begin < end) {
            field(std::string_view(bytes + begin, end - begin));
        }
    }
}

}  // namespace gtm::import
