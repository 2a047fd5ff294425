#include "reader/splitTokens.h"

#include <cstddef>
#include <string_view>

#include "ByteSet.h"
#include "forEachToken.h"

namespace gtm::import {

void splitTokens(const std::string& input, std::vector<std::string>& tokens, const std::string& delimiters,
                 const std::string& quotes, const std::string& terminators, bool keepEmpty) {
    // The tokens go into the strings the list already holds, and the rest
    // is dropped at the end: a list kept for repeated calls keeps its
    // strings' buffers. If storing a token fails, the list is cut back to
    // the tokens stored before.
    std::size_t stored = 0;
    const auto cutBack = [&] { tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(stored), tokens.end()); };
    std::string joined;
    try {
        forEachToken(input, TokenSets(delimiters, quotes, terminators), keepEmpty, joined, [&](std::string_view token) {
            if (stored < tokens.size()) {
                tokens[stored].assign(token);
            } else {
                tokens.emplace_back(token);
            }
            ++stored;
        });
    } catch (...) {
        cutBack();
        throw;
    }
    cutBack();
}

std::string trimLeft(const std::string& text, const std::string& set) {
    return std::string(strippedLeft(text, ByteSet(set)));
}

std::string trimRight(const std::string& text, const std::string& set) {
    return std::string(strippedRight(text, ByteSet(set)));
}

}  // namespace gtm::import
