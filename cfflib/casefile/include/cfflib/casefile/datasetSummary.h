#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"

namespace zelvor {

// "2-D [3, 6]", "1-D [4]" or "scalar", for messages.
std::string shapeText(const std::vector<std::uint64_t>& dims);
// The shape a field must have, for messages: as shapeText, with "*" for an
// extent below 0 (any extent), e.g. "1-D [*]".
std::string expectedShapeText(const std::vector<std::int64_t>& dims);

// What a dataset is, for messages: e.g. "1-D [4] 64-bit signed integer dataset".
std::string datasetSummary(const hdf::DatasetInfo& info);

}  // namespace zelvor
