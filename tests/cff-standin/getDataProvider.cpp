/*
 * Each call allocates a separate provider with new and keeps no pointer to it.
 */
#include "tests/cff-standin/getDataProvider.h"

namespace zelvor {

CffFileProvider* getDataProvider(const std::string& fileName) { return new CffFileProvider(fileName); }

}  // namespace zelvor
