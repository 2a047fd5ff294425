#include "cff/getDataProvider.h"

namespace zelvor {

// The provider takes its file name at startReading; the name given here only
// names the file it is meant for.
CffFileProvider* getDataProvider(const std::string& /*fileName*/) { return new CffFileProvider; }

}  // namespace zelvor
