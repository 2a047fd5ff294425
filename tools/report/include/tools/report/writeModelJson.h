#pragma once

#include <ostream>
#include <string>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/report/CaseError.h"

namespace cffreport {

// Writes the JSON object of one case file's model, exactly as the sink
// received it: zones, links and pairs in report order, one per line, marked
// ids as reported. Nothing is built in memory beyond one value at a time.
// Field order is fixed so that the output diffs well. indent starts every
// line after the first.
void writeModelJson(std::ostream& out, const std::string& fileName, const gtm::host::CollectedModel& model,
                    const std::string& indent = "");

// {"file": ..., "error": {"kind": ..., "message": ...}} on one line.
void writeErrorJson(std::ostream& out, const std::string& fileName, const CaseError& error);

}  // namespace cffreport
