#pragma once

#include <optional>
#include <string>

#include "cfflib/casefile/LayoutReader.h"

namespace zelvor {

// Checks that the settings group at path, if present, holds only accepted
// settings blocks: 1-D unsigned 8-bit integer datasets or scalar strings.
// Reads no text. Throws CffFormatError naming the first bad block.
void checkSettingsBlocks(const LayoutReader& layout, const std::string& path);

// The text of the settings block name in the group at groupPath, or nothing
// when there is none.
std::optional<std::string> readSettingsBlock(const LayoutReader& layout, const std::string& groupPath,
                                             const std::string& name);

}  // namespace zelvor
