#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cffwrite {

// The whole of cff-write-case: args are the arguments after the program name.
// Returns 0 when the case file was written, 1 when the description is invalid
// or the file cannot be written, 2 for a usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cffwrite
