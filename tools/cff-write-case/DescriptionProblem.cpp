/*
 * Formats a problem for display, leaving out the separator when the path is empty.
 */
#include "tools/cff-write-case/DescriptionProblem.h"

namespace cffwrite {

std::string describe(const DescriptionProblem& problem) {
    if (problem.path.empty()) return problem.message;
    return problem.path + ": " + problem.message;
}

}  // namespace cffwrite
