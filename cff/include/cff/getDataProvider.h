#pragma once

#include <string>

#include "cff/CffExport.h"
#include "cff/CffFileProvider.h"

namespace zelvor {

// Returns a new provider for fileName, owned by the caller; it opens nothing
// until startReading is called.
ZELVOR_CFF_API CffFileProvider* getDataProvider(const std::string& fileName);

}  // namespace zelvor
