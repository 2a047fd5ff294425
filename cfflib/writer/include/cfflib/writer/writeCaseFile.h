#pragma once

#include <string>

#include "cff/CffExport.h"
#include "cfflib/writer/CaseDescription.h"

namespace zelvor {

// Writes description to path in the case-file layout, replacing any file
// there. Throws CffWriteError naming the path on failure.
ZELVOR_CFF_API void writeCaseFile(const std::string& path, const CaseDescription& description);

}  // namespace zelvor
