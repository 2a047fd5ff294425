#pragma once

#include <optional>
#include <string>

#include "cfflib/casefile/LayoutReader.h"

namespace zelvor {

// Checks that the settings group at path, if present, holds only accepted
// settings blocks: 1-D unsigned 8-bit integer datasets or scalar strings.
// Reads no text. Throws CffFormatError naming the first bad block.
void checkSettingsBlocks(const LayoutReader& layout, const std::string& path);

// Reads the text of the settings block name in the group at groupPath into
// text, reusing its memory, and returns true; returns false and leaves text
// alone when there is no such block.
bool readSettingsBlock(const LayoutReader& layout, const std::string& groupPath, const std::string& name,
                       std::string& text);

}  // namespace zelvor
