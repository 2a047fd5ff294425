#pragma once

#include <cstddef>
#include <string>

namespace cffbench {

// The floor of a model build: opens the case file with the HDF5 C API and
// reads every zone dataset and the two settings blocks the build parses
// ("Thread Variables", "Tavorin Variables"), each once with one H5Dread into
// one buffer sized once for the largest of them (variable-length strings are
// reclaimed before the next read), and nothing else. Returns the bytes of
// data read, in memory form.
std::size_t readCaseFloor(const std::string& path);

}  // namespace cffbench
