#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cff-location-model/host/CollectedModel.h"

namespace cffmodel {

// The JSON form of one case file's model, exactly as the sink received it:
// zones, links and pairs in report order, marked ids as reported. Field order
// is fixed so that the output diffs well.
nlohmann::ordered_json modelToJson(const std::string& fileName, const gtm::host::CollectedModel& model);

// The one document that --json prints for all files of a call. Strings that
// are not valid UTF-8 are written with U+FFFD in place of the bad bytes, so the
// output always parses.
void writeJsonDocument(std::ostream& out, const std::vector<nlohmann::ordered_json>& files);

}  // namespace cffmodel
