#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace cffwrite {

// The whole of cff-write-case: args are the arguments after the program name;
// a description named "-" is read from in. Returns 0 when the case file was
// written, 1 when the description is invalid or the file cannot be written,
// 2 for a usage error.
int runWithInput(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The same, reading "-" from standard input.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cffwrite
