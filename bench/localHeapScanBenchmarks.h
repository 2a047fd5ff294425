#pragma once

#include <string>

namespace cffbench {

// Registers, for every bench case, the local-heap scan alone: the pass over
// the whole file that runs before HDF5 opens it on every build.
void registerLocalHeapScanBenchmarks(const std::string& caseDirectory);

}  // namespace cffbench
