#pragma once

#include <ostream>
#include <string_view>

namespace cffreport {

// Writes text as a JSON string literal. Bytes that are not valid UTF-8 are
// written as U+FFFD, so that the output always parses.
void writeJsonString(std::ostream& out, std::string_view text);

}  // namespace cffreport
