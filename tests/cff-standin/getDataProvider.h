#pragma once

#include <string>

#include "tests/cff-standin/CffFileProvider.h"

namespace zelvor {

// A new provider for the description in fileName, owned by the caller.
STANDIN_CFF_API CffFileProvider* getDataProvider(const std::string& fileName);

}  // namespace zelvor
