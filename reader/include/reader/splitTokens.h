#pragma once

#include <string>
#include <vector>

namespace gtm::import {

// Cuts input into tokens at delimiter bytes, with quoted pieces and
// terminator bytes; every token is stripped of " \t\n\v\f\r" at both ends.
// tokens is emptied first. keepEmpty finishes a token after every piece and
// stores tokens that are empty after stripping. When memory runs out, the
// tokens stored before stay in the list.
void splitTokens(const std::string& input, std::vector<std::string>& tokens, const std::string& delimiters,
                 const std::string& quotes, const std::string& terminators, bool keepEmpty);

// text without its leading (trailing) bytes that are in set.
std::string trimLeft(const std::string& text, const std::string& set);
std::string trimRight(const std::string& text, const std::string& set);

}  // namespace gtm::import
