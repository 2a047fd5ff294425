#pragma once

#include <cstddef>
#include <string>

namespace cffbench {

// The floor of a model build: opens the case file with the HDF5 C API and
// reads every zone dataset and the two settings blocks the build parses
// ("Thread Variables", "Tavorin Variables"), each with one H5Dread into a
// buffer of its own, and nothing else. Returns the bytes read.
std::size_t readCaseFloor(const std::string& path);

}  // namespace cffbench
