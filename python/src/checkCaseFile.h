#pragma once

#include <string>

namespace cffpy {

// Makes sure file is a regular file this process may read, before any
// reader sees it, so that a missing file, a directory or one without read
// permission fails as the operating system reports it (a CaseProblem of kind
// System with the errno); anything but a regular file is a Format problem.
void checkCaseFile(const std::string& file);

}  // namespace cffpy
