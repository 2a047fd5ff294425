#pragma once

#include <cstddef>
#include <string_view>

#include "reader/ByteSet.h"

namespace gtm::import {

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
        while (pos < size && bytes[pos] != ' ') {
            ++pos;
        }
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
