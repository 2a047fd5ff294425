#pragma once

#include <ostream>
#include <string>

#include "cff-location-model/host/CollectedModel.h"

namespace cffmodel {

// The readable report of one case file: a heading naming the file, then the
// face zones, cell zones, links, partner pairs, largest zone size and marked
// zones. A section with nothing in it says "none" rather than disappearing.
void writeTextReport(std::ostream& out, const std::string& fileName, const gtm::host::CollectedModel& model);

}  // namespace cffmodel
