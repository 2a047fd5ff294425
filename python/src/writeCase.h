#pragma once

#include <string>
#include <vector>

#include "tools/cff-write-case/DescriptionProblem.h"

namespace cffpy {

// Writes the case file path from a case description in JSON text, with the
// checks of cff-write-case: an invalid description is a DescriptionRejected
// and nothing is written; an existing path is replaced only with force
// (otherwise a CaseProblem with EEXIST); a failed write is a CaseProblem with
// the errno the write left, or EIO. Returns the description's warnings.
std::vector<cffwrite::DescriptionProblem> writeCase(const std::string& descriptionJson, const std::string& path,
                                                    bool force);

}  // namespace cffpy
