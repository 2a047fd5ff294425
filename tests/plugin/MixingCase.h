#pragma once

#include <string>
#include <vector>

#include "cfflib/writer/CaseDescription.h"

namespace cfftest {

// A small mixing case: an inlet paired with a periodic zone whose name and
// type come only from the thread settings, an excluded face zone that still
// has links, two cell zones, and marked zones from both settings scans.
zelvor::CaseDescription mixingCase();

// The sink calls that a build of mixingCase makes, as RecordingSink logs them.
extern const std::vector<std::string> kMixingCalls;

}  // namespace cfftest
