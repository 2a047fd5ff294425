#pragma once

#include <string>
#include <vector>

namespace cffcheck {

// A second token splitter, written step by step from the splitter's rules with
// no attention to speed: sets are searched byte by byte, positions use npos as
// "no position". Fuzz targets and replay tests compare the product splitter
// against it.
std::vector<std::string> slowSplitTokens(const std::string& input, const std::string& delimiters,
                                         const std::string& quotes, const std::string& terminators, bool keepEmpty);

// Strips the bytes of set from the front (back) of text.
std::string slowTrimLeft(const std::string& text, const std::string& set);
std::string slowTrimRight(const std::string& text, const std::string& set);

}  // namespace cffcheck
