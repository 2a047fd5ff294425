#pragma once

#include <string>

namespace cffbench {

// Registers, for every bench case, a model build into a counting sink and
// the HDF5 floor that reads the same data. Cases missing from caseDirectory
// are written on first use.
void registerEndToEndBenchmarks(const std::string& caseDirectory);

}  // namespace cffbench
