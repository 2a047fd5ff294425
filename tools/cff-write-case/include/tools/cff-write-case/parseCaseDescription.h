#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "cfflib/writer/CaseDescription.h"
#include "tools/cff-write-case/DescriptionProblem.h"

namespace cffwrite {

struct ParsedDescription {
    zelvor::CaseDescription description;  // meaningful only when errors is empty
    std::vector<DescriptionProblem> errors;
    std::vector<DescriptionProblem> warnings;
};

// Turns a JSON case description into a CaseDescription, checking all of it:
// every problem is reported with its path, not just the first. A side list
// that names a cell zone the description does not hold is a warning only, so
// that broken cases can still be written on purpose.
ParsedDescription parseCaseDescription(const nlohmann::json& document);

}  // namespace cffwrite
