#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cff/CffExport.h"

namespace zelvor {

// The names of the settings blocks of a case file, in name order, so that a
// tool can copy every block and not only those it knows by name. Nothing when
// HDF5 cannot open the file; empty when it has no settings group. Throws
// CffFormatError when the settings group breaks the case-file layout.
ZELVOR_CFF_API std::optional<std::vector<std::string>> listSettingsBlocks(const std::string& fileName);

}  // namespace zelvor
