#pragma once

#include <optional>
#include <string>

#include "cff/CffExport.h"
#include "cff/OpenRefusal.h"

namespace zelvor {

// Why the library cannot open fileName (not a regular file, refused by the
// system or by HDF5), for tools that explain a failed startReading; nothing
// when it opens (its layout may still be broken).
ZELVOR_CFF_API std::optional<OpenRefusal> caseFileRefusal(const std::string& fileName);

}  // namespace zelvor
