#include "reader/splitTokens.h"

#include <cstddef>
#include <string_view>

#include "reader/ByteSet.h"

namespace gtm::import {
namespace {

constexpr std::size_t kNoPosition = std::string::npos;

std::string_view stripLeft(std::string_view text, const ByteSet& set) {
    std::size_t first = 0;
    while (first < text.size() && set.contains(text[first])) {
        ++first;
    }
    return text.substr(first);
}

std::string_view stripRight(std::string_view text, const ByteSet& set) {
    std::size_t end = text.size();
    while (end > 0 && set.contains(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

// Offset of the first byte at or after from that is not a delimiter.
std::size_t skipDelimiters(const std::string& input, std::size_t from, const ByteSet& delimiters) {
    for (std::size_t i = from; i < input.size(); ++i) {
        if (!delimiters.contains(input[i])) {
            return i;
        }
    }
    return kNoPosition;
}

}  // namespace

std::string trimLeft(const std::string& text, const std::string& set) {
    return std::string(stripLeft(text, ByteSet(set)));
}

std::string trimRight(const std::string& text, const std::string& set) {
    return std::string(stripRight(text, ByteSet(set)));
}

void splitTokens(const std::string& input, std::vector<std::string>& tokens, const std::string& delimiters,
                 const std::string& quotes, const std::string& terminators, bool keepEmpty) {
    tokens.clear();

    const ByteSet delimiterSet(delimiters);
    const ByteSet quoteSet(quotes);
    const ByteSet terminatorSet(terminators);
    ByteSet stopSet(delimiters);
    stopSet.add(quotes);
    stopSet.add(terminators);
    const ByteSet trimSet(kWhiteSpace);

    std::size_t start = skipDelimiters(input, 0, delimiterSet);
    if (start == kNoPosition) {
        return;
    }

    std::string current;
    for (;;) {
        std::size_t pos = kNoPosition;
        if (quoteSet.contains(input[start])) {
            const std::size_t close = input.find(input[start], start + 1);
            if (close != kNoPosition) {
                current.append(input, start + 1, close - start - 1);
                pos = close + 1;
            } else {
                current.append(input, start + 1);
            }
        } else {
            std::size_t end = start;
            while (end < input.size() && !stopSet.contains(input[end])) {
                ++end;
            }
            current.append(input, start, end - start);
            if (end < input.size() && !terminatorSet.contains(input[end])) {
                pos = end;
            }
        }

        const std::size_t next =
            (pos == kNoPosition || pos >= input.size()) ? kNoPosition : skipDelimiters(input, pos, delimiterSet);

        if (pos == kNoPosition || keepEmpty || next != pos) {
            const std::string_view stripped = stripRight(stripLeft(current, trimSet), trimSet);
            if (keepEmpty || !stripped.empty()) {
                tokens.emplace_back(stripped);
            }
            current.clear();
        }

        if (next == kNoPosition) {
            return;
        }
        start = next;
    }
}

}  // namespace gtm::import
