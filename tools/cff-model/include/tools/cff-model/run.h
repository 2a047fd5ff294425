#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cffmodel {

// The whole of cff-model: args are the arguments after the program name. Data
// goes to out only, diagnostics to err only. Returns the exit status: 0 when
// every file was reported, 1 when any failed, 2 for a usage error. --jobs
// starts its workers from the running executable.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// run, with --jobs starting its workers from workerProgram, a cff-model
// executable: for a caller that is not cff-model itself.
int runStartingWorkersFrom(const std::string& workerProgram, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

}  // namespace cffmodel
