#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ByteSet.h"
#include "characterClasses.h"

namespace gtm::import {

// The three sets of one split, and the stop set formed from them: the bytes
// that end an unquoted piece.
struct TokenSets {
    constexpr TokenSets(std::string_view delimiterBytes, std::string_view quoteBytes, std::string_view terminatorBytes)
        : delimiters(delimiterBytes), quotes(quoteBytes), terminators(terminatorBytes), stops(delimiterBytes) {
        stops.add(quoteBytes);
        stops.add(terminatorBytes);
    }

    ByteSet delimiters;
    ByteSet quotes;
    ByteSet terminators;
    ByteSet stops;
};

// text without its leading (trailing) bytes that are in set.
constexpr std::string_view strippedLeft(std::string_view text, const ByteSet& set) {
    std::size_t begin = 0;
    while (begin < text.size() && set.contains(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

constexpr std::string_view strippedRight(std::string_view text, const ByteSet& set) {
    std::size_t end = text.size();
    while (end > 0 && set.contains(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

// Cuts input into tokens and calls visit(token) for each, in input order,
// with the token stripped of white space at both ends; the splitter's whole
// rule, for splitTokens and for the scans, which convert tokens as they come
// instead of keeping a list.
//
// A token is one or more pieces. An unquoted piece runs up to the next stop
// byte; a terminator there ends the split. A quoted piece runs from a quote
// byte to the next occurrence of that byte (or the end), without the quotes.
// With keepEmpty false, pieces that touch without a delimiter between them
// form one token, which is put together in a string of its own (holding at
// most one token); otherwise a token is one piece, a view into input. With
// keepEmpty true tokens that are empty after stripping are visited too. Each
// byte is looked at a bounded number of times, so the split is linear in the
// input.
template <typename Visit>
void forEachToken(std::string_view input, const TokenSets& sets, bool keepEmpty, Visit&& visit) {
    constexpr std::size_t kNoPosition = std::string_view::npos;
    const auto firstNotDelimiter = [&](std::size_t from) {
        while (from < input.size() && sets.delimiters.contains(input[from])) {
            ++from;
        }
        return from < input.size() ? from : kNoPosition;
    };

    std::size_t start = firstNotDelimiter(0);
    std::string joined;
    bool joining = false;  // the token so far is in joined
    while (start != kNoPosition) {
        std::string_view piece;
        std::size_t pos = kNoPosition;  // where the piece ended
        if (sets.quotes.contains(input[start])) {
            const std::size_t close = input.find(input[start], start + 1);
            piece = input.substr(start + 1, close == kNoPosition ? kNoPosition : close - start - 1);
            pos = close == kNoPosition ? kNoPosition : close + 1;
        } else {
            std::size_t end = start;
            while (end < input.size() && !sets.stops.contains(input[end])) {
                ++end;
            }
            piece = input.substr(start, end - start);
            // A terminator ends the split; so does the end of the input.
            pos = end < input.size() && !sets.terminators.contains(input[end]) ? end : kNoPosition;
        }
        const std::size_t next = pos == kNoPosition || pos >= input.size() ? kNoPosition : firstNotDelimiter(pos);

        if (pos == kNoPosition || keepEmpty || next != pos) {
            std::string_view token = piece;
            if (joining) {
                joined.append(piece);
                token = joined;
            }
            token = strippedRight(strippedLeft(token, kWhiteSpace), kWhiteSpace);
            if (keepEmpty || !token.empty()) {
                visit(token);
            }
            joined.clear();
            joining = false;
        } else {
            joined.append(piece);
            joining = true;
        }
        start = next;
    }
}

}  // namespace gtm::import
