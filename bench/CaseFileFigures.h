#pragma once

#include <cstdint>
#include <string>

namespace cffbench {

// What a build of a case file could need in memory at the least: the file,
// its largest settings block, and its zone tables as read.
struct CaseFileFigures {
    std::uint64_t fileBytes = 0;
    std::uint64_t largestBlockBytes = 0;
    std::uint64_t zoneTableBytes = 0;  // every dataset below /zones/face and /zones/cell, in memory form
};

// Reads the figures with the HDF5 C API.
CaseFileFigures measureCaseFile(const std::string& path);

}  // namespace cffbench
