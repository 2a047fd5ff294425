#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cffbench {

// Zone counts of the end-to-end cases.
inline const std::vector<std::size_t> kBenchCaseZones{1000, 10000, 100000};

// Path of the case file with `zones` face zones inside directory.
std::string benchCasePath(const std::string& directory, std::size_t zones);

// Writes the case file of `zones` zones into directory unless it is there
// already; returns its path. A file is written under a temporary name and
// renamed, so an interrupted run never leaves half a case behind.
std::string ensureBenchCase(const std::string& directory, std::size_t zones);

}  // namespace cffbench
