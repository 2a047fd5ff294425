#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/ByteSet.h"
#include "reader/ThreadRecordFields.h"
#include "reader/findWhiteSpace.h"

namespace gtm::import {

namespace plainrecord {

// A byte that ends a word of a plain body: white space, the closer, or an
// opening parenthesis (which makes the body not plain).
inline constexpr bool endsWord(char byte) noexcept { return isWhiteSpace(byte) || byte == ')' || byte == '('; }

#if defined(__SSE2__)
// 0xff in each byte of chunk that is white space (" \t\n\v\f\r"), else 0.
inline __m128i whiteSpaceBytes(__m128i chunk) noexcept {
    // '\t' to '\r': the distance from '\t', unsigned, is at most four.
    const __m128i distance = _mm_sub_epi8(chunk, _mm_set1_epi8('\t'));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(distance, _mm_set1_epi8('\r' - '\t')), distance);
    return _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), control);
}
#endif

// Offset of the first byte at or after from that ends a word, or size.
// Sixteen bytes at a time where the text allows, so that long names cost
// about what a byte search costs.
inline std::size_t findWordEnd(const char* bytes, std::size_t from, std::size_t size) noexcept {
#if defined(__SSE2__)
    for (; from + 16 <= size; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const __m128i parens =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('(')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(')')));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(whiteSpaceBytes(chunk), parens)));
        if (mask != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    while (from < size && !endsWord(bytes[from])) {
        ++from;
    }
    return from;
}

// Offset of the first '(' or ')' at or after from, or size.
inline std::size_t findParenthesis(const char* bytes, std::size_t from, std::size_t size) noexcept {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('(');
    const __m128i close = _mm_set1_epi8(')');
    for (; from + 16 <= size; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close))));
        if (mask != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    while (from < size && bytes[from] != '(' && bytes[from] != ')') {
        ++from;
    }
    return from;
}

// Up to this many digits cannot overflow a 32-bit id.
inline constexpr std::size_t kSafeDigits = 9;

// The value of the eight digits in word, the first in its lowest byte, with
// each byte's '0' already taken off: pairs, then fours, then all eight.
inline constexpr std::uint64_t eightDigits(std::uint64_t word) noexcept {
    word = (word * 10 + (word >> 8)) & 0x00ff'00ff'00ff'00ffU;
    word = (word * 100 + (word >> 16)) & 0x0000'ffff'0000'ffffU;
    return (word * 10000 + (word >> 32)) & 0xffff'ffffU;
}

// Reads an id of one to kSafeDigits digits at pos, followed by a byte that
// is no digit, into id and moves pos past it; false when the text holds no
// such id there. Where sixteen bytes can be read, the digits are counted
// with one compare and converted without a loop.
inline bool readShortId(const char* bytes, std::size_t& pos, std::size_t size, std::int32_t& id) noexcept {
#if defined(__SSE2__)
    if (size - pos >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        const __m128i distance = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(distance, _mm_set1_epi8(9)), distance);
        const auto others = static_cast<unsigned>(~_mm_movemask_epi8(digit));
        const auto count = static_cast<std::size_t>(__builtin_ctz(others));
        if (count == 0 || count > kSafeDigits) {
            return false;
        }
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + pos, sizeof word);
        // Bytes after the digits may borrow, but only from bytes after
        // them, which the shift drops; the zeros it brings in lead.
        word -= 0x3030'3030'3030'3030U;
        const std::size_t inWord = count < 8 ? count : 8;
        std::uint64_t value = eightDigits(word << (8 * (8 - inWord)));
        if (count == kSafeDigits) {
            value = value * 10 + static_cast<std::uint64_t>(bytes[pos + 8] - '0');
        }
        id = static_cast<std::int32_t>(value);
        pos += count;
        return true;
    }
#endif
    const std::size_t begin = pos;
    std::int32_t value = 0;
    while (pos < size && pos - begin < kSafeDigits && isDigit(bytes[pos])) {
        value = value * 10 + (bytes[pos] - '0');
        ++pos;
    }
    if (pos == begin || pos == size || isDigit(bytes[pos])) {
        return false;
    }
    id = value;
    return true;
}

#if defined(__SSE2__)
// Which of the 64 bytes at bytes are white space, '(' and ')', one bit per
// byte: a short record's whole body is then read off with bit operations.
struct WindowMasks {
    std::uint64_t space;
    std::uint64_t open;
    std::uint64_t close;
};

inline constexpr std::size_t kWindow = 64;

// One bit for each of the sixteen bytes of chunk that equals byte.
inline std::uint64_t bitsEqual(__m128i chunk, char byte) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
}

inline WindowMasks classifyWindow(const char* bytes) noexcept {
    WindowMasks masks{0, 0, 0};
    for (std::size_t at = 0; at < kWindow; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        masks.space |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(whiteSpaceBytes(chunk)))} << at;
        masks.open |= bitsEqual(chunk, '(') << at;
        masks.close |= bitsEqual(chunk, ')') << at;
    }
    return masks;
}

// The offset of the first set bit of mask at or after from (below 64).
inline std::size_t firstBitFrom(std::uint64_t mask, std::size_t from) noexcept {
    return static_cast<std::size_t>(__builtin_ctzll(mask & (~std::uint64_t{0} << from)));
}
#endif

}  // namespace plainrecord

// Reads the thread record whose body starts at offset `body` of text in one
// pass, when the body has the shape a solver writes: an id of one to nine
// digits, then white space and words up to the first ')', with no '(' in
// between. On success fills fields exactly as readThreadRecordFields would
// for that body and returns the offset of the ')'; the body then holds no
// '(', so no opener starts inside it. Any other body (a sign, a long id, a
// '(', no ')' before the end; beyond 64 bytes also bytes glued to the id)
// returns npos and is left to the general reading. Always inlined: called
// once per record, its fields then stay in registers.
[[gnu::always_inline]] inline std::size_t readPlainThreadRecord(std::string_view text, std::size_t body,
                                                                ThreadRecordFields& fields) noexcept {
    constexpr std::size_t kNotPlain = std::string_view::npos;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t pos = body;
    std::int32_t id = 0;
    if (!plainrecord::readShortId(bytes, pos, size, id)) {
        return kNotPlain;
    }
    fields.idRead = true;
    fields.id = id;
    // Empty words still view into the text, as the general reading's do:
    // the catalogue tells a stored entry by its type's data.
    fields.type = std::string_view(bytes + pos, 0);
    fields.name = fields.type;

#if defined(__SSE2__)
    // A body whose ')' lies in the 64 bytes from its start: the words are
    // the runs of bytes that are no white space between the id and the ')'.
    if (size - body >= plainrecord::kWindow) {
        const plainrecord::WindowMasks masks = plainrecord::classifyWindow(bytes + body);
        const std::uint64_t parentheses = masks.open | masks.close;
        if (parentheses != 0) {
            const auto end = static_cast<std::size_t>(__builtin_ctzll(parentheses));
            const std::size_t idEnd = pos - body;
            const std::uint64_t endBit = std::uint64_t{1} << end;
            // A '(' first: not plain. Bytes glued to the id start the type,
            // as the stream reads them.
            if ((masks.open & endBit) != 0) {
                return kNotPlain;
            }
            const std::uint64_t stops = masks.space | endBit;
            const std::uint64_t words = ~masks.space & (endBit - 1) & (~std::uint64_t{0} << idEnd);
            if (words != 0) {
                const std::size_t typeBegin = plainrecord::firstBitFrom(words, 0);
                const std::size_t typeEnd = plainrecord::firstBitFrom(stops, typeBegin);
                fields.type = std::string_view(bytes + body + typeBegin, typeEnd - typeBegin);
                if ((words >> typeEnd) != 0) {
                    const std::size_t nameBegin = plainrecord::firstBitFrom(words, typeEnd);
                    const std::size_t nameEnd = plainrecord::firstBitFrom(stops, nameBegin);
                    fields.name = std::string_view(bytes + body + nameBegin, nameEnd - nameBegin);
                }
            }
            return body + end;
        }
    }
#endif

    // Reads the word after the white space at pos into word. Nearly always
    // a single blank stands before it.
    enum class Step { read, closed, notPlain };
    const auto readWord = [bytes, size, &pos](std::string_view& word) {
        if (bytes[pos] == ')') {
            return Step::closed;
        }
        if (!isWhiteSpace(bytes[pos])) {
            return Step::notPlain;
        }
        ++pos;
        if (pos < size && isWhiteSpace(bytes[pos])) {
            pos = skipWhiteSpace(bytes, pos + 1, size);
        }
        if (pos == size || bytes[pos] == '(') {
            return Step::notPlain;
        }
        if (bytes[pos] == ')') {
            return Step::closed;
        }
        const std::size_t begin = pos;
        pos = plainrecord::findWordEnd(bytes, pos + 1, size);
        if (pos == size) {
            return Step::notPlain;
        }
        word = std::string_view(bytes + begin, pos - begin);
        return Step::read;
    };
    // The type, then the name.
    Step step = readWord(fields.type);
    if (step == Step::read) {
        step = readWord(fields.name);
    }
    if (step == Step::notPlain) {
        return kNotPlain;
    }
    // Fields after the name are not read, but a '(' among them is still an
    // opener's possible start.
    if (bytes[pos] != ')') {
        pos = plainrecord::findParenthesis(bytes, pos, size);
        if (pos == size || bytes[pos] == '(') {
            return kNotPlain;
        }
    }
    return pos;
}

}  // namespace gtm::import
