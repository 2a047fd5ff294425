/*
 * Splits text by moving from piece to piece: start is where a piece begins, pos where it ended,
 * next where the following one begins. Pieces that touch are joined in current before they become
 * a token. With a space as delimiter and ' as quote, a'b c'd gives the single token "ab cd"; with
 * keepEmpty it gives "a", "b c" and "d".
 */
#include "tests/support/checks/SlowSplitter.h"

namespace cffcheck {
namespace {

constexpr std::size_t kNoPosition = std::string::npos;
const std::string kTrimSet = " \t\n\v\f\r";

bool contains(const std::string& set, char byte) {
    for (char member : set) {
        if (member == byte) {
            return true;
        }
    }
    return false;
}

std::size_t firstNotIn(const std::string& input, std::size_t from, const std::string& set) {
    for (std::size_t i = from; i < input.size(); ++i) {
        if (!contains(set, input[i])) {
            return i;
        }
    }
    return kNoPosition;
}

std::size_t firstIn(const std::string& input, std::size_t from, const std::string& set) {
    for (std::size_t i = from; i < input.size(); ++i) {
        if (contains(set, input[i])) {
            return i;
        }
    }
    return kNoPosition;
}

}  // namespace

std::string slowTrimLeft(const std::string& text, const std::string& set) {
    std::size_t first = 0;
    while (first < text.size() && contains(set, text[first])) {
        ++first;
    }
    return std::string(text.begin() + static_cast<std::ptrdiff_t>(first), text.end());
}

std::string slowTrimRight(const std::string& text, const std::string& set) {
    std::size_t end = text.size();
    while (end > 0 && contains(set, text[end - 1])) {
        --end;
    }
    return std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
}

std::vector<std::string> slowSplitTokens(const std::string& input, const std::string& delimiters,
                                         const std::string& quotes, const std::string& terminators, bool keepEmpty) {
    std::vector<std::string> tokens;
    const std::string stop = delimiters + quotes + terminators;

    // Leading delimiters are dropped even with keepEmpty, so an input that is empty or all
    // delimiters has no tokens.
    std::size_t start = firstNotIn(input, 0, delimiters);
    if (start == kNoPosition) {
        return tokens;
    }
    std::string current;
    // At the top of each round start is on a byte that isn't a delimiter. A plain piece therefore
    // takes at least one byte unless it meets a terminator, which ends the loop.
    for (;;) {
        std::size_t pos = kNoPosition;
        // Quotes are tested first, so inside them delimiters and terminators are ordinary bytes,
        // and a byte in both the quote and terminator sets opens a quote.
        if (contains(quotes, input[start])) {
            std::size_t close = kNoPosition;
            for (std::size_t i = start + 1; i < input.size(); ++i) {
                if (input[i] == input[start]) {
                    close = i;
                    break;
                }
            }
            if (close != kNoPosition) {
                for (std::size_t i = start + 1; i < close; ++i) {
                    current.push_back(input[i]);
                }
                pos = close + 1;
            } else {
                // A quote that is never closed takes the rest of the input, and pos stays npos to
                // end the split.
                for (std::size_t i = start + 1; i < input.size(); ++i) {
                    current.push_back(input[i]);
                }
            }
        } else {
            pos = firstIn(input, start, stop);
            const std::size_t end = pos == kNoPosition ? input.size() : pos;
            for (std::size_t i = start; i < end; ++i) {
                current.push_back(input[i]);
            }
            if (pos != kNoPosition && contains(terminators, input[pos])) {
                pos = kNoPosition;
            }
        }

        std::size_t next = kNoPosition;
        if (pos != kNoPosition && pos < input.size()) {
            next = firstNotIn(input, pos, delimiters);
        }

        // When next equals pos, no delimiter stands between the pieces, so without keepEmpty the
        // token goes on growing.
        if (pos == kNoPosition || keepEmpty || next != pos) {
            // Trimming uses the fixed whitespace set whatever the delimiters are, and reaches
            // quoted text too: ' a ' becomes "a". A run of delimiters adds no empty token; with
            // keepEmpty one can come from '' or from a terminator right after a delimiter.
            const std::string stripped = slowTrimRight(slowTrimLeft(current, kTrimSet), kTrimSet);
            if (keepEmpty || !stripped.empty()) {
                tokens.push_back(stripped);
            }
            current.clear();
        }
        if (next == kNoPosition) {
            return tokens;
        }
        start = next;
    }
}

}  // namespace cffcheck
