#pragma once

#include <memory>

#include "cfflib/casefile/LayoutReader.h"
#include "cfflib/casefile/ZoneTables.h"

namespace zelvor {

// Reads and checks /zones of a case file: every dataset once, with one read
// each. A file without /zones has no zones. Throws CffFormatError.
std::unique_ptr<ZoneTables> loadZoneTables(const LayoutReader& layout);

}  // namespace zelvor
