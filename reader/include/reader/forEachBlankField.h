#pragma once

#include <cstddef>
#include <string_view>

#include "reader/ByteMaskScanner.h"
#include "reader/ByteSet.h"

namespace gtm::import {

// Calls field(token) for every token that splitTokens(text, tokens, " ", "",
// "", false) would store, in the same order, as views into text: the runs of
// bytes between blanks, stripped of " \t\n\v\f\r" at both ends, those that
// are empty after stripping left out. The settings scans use it to read
// their fields without building a token list. The blanks of 64 bytes are
// found at once, so a field of a few bytes costs two bit scans.
// The same over the bytes [from, end) of the text a scanner searches whose
// first byte is the blank, for a caller that searches the text for other
// bytes too and so shares the scanner's work.
template <typename Field>
void forEachBlankField(const char* bytes, ByteMaskScanner& blanks, std::size_t from, std::size_t end, Field&& field) {
    std::size_t pos = from;
    for (;;) {
        pos = blanks.skipFirst(pos);
        if (pos >= end) {
            return;
        }
        std::size_t begin = pos;
        pos = blanks.findFirst(pos);
        std::size_t last = pos < end ? pos : end;
        // The run holds no blank, so only the other white-space bytes can
        // sit at its ends.
        while (begin < last && isWhiteSpace(bytes[begin])) {
            ++begin;
        }
        while (last > begin && isWhiteSpace(bytes[last - 1])) {
            --last;
        }
        if (begin < last) {
            field(std::string_view(bytes + begin, last - begin));
        }
    }
}

template <typename Field>
void forEachBlankField(std::string_view text, Field&& field) {
    ByteMaskScanner blanks(text, ' ', ' ', ' ');
    forEachBlankField(text.data(), blanks, 0, text.size(), field);
}

}  // namespace gtm::import
