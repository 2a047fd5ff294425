/*
 * Carries the public splitting and trimming calls over to forEachToken and the stripping helpers,
 * and copies what they yield into strings the caller owns.
 */
#include "reader/splitTokens.h"

#include <string_view>

#include "ByteSet.h"
#include "forEachToken.h"

namespace gtm::import {

// tokens is emptied before input is read, so input must not be an element of tokens.
void splitTokens(const std::string& input, std::vector<std::string>& tokens, const std::string& delimiters,
                 const std::string& quotes, const std::string& terminators, bool keepEmpty) {
    // Tokens stored before an allocation fails stay in the list.
    tokens.clear();
    forEachToken(input, TokenSets(delimiters, quotes, terminators), keepEmpty,
                 [&tokens](std::string_view token) { tokens.emplace_back(token); });
}

std::string trimLeft(const std::string& text, const std::string& set) {
    return std::string(strippedLeft(text, ByteSet(set)));
}

std::string trimRight(const std::string& text, const std::string& set) {
    return std::string(strippedRight(text, ByteSet(set)));
}

}  // namespace gtm::import
