#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfflib/writer/ZoneStringForm.h"

namespace cffbench {

// Zone counts of the end-to-end cases.
inline const std::vector<std::size_t> kBenchCaseZones{1000, 10000, 100000, 1000000};

// Both string forms are measured: the library's own fixed-length columns and
// the variable-length ones that Python-written files carry.
inline const std::vector<zelvor::ZoneStringForm> kBenchStringForms{zelvor::ZoneStringForm::Variable,
                                                                   zelvor::ZoneStringForm::Fixed};

// "vlen" or "fixed": the form's part of file and benchmark names.
std::string stringFormLabel(zelvor::ZoneStringForm form);

// Path of the case file with `zones` face zones inside directory.
std::string benchCasePath(const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form);

// Writes the case file of `zones` zones into directory unless it is there
// already; returns its path. A file is written under a temporary name and
// renamed, so an interrupted run never leaves half a case behind.
std::string ensureBenchCase(const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form);

}  // namespace cffbench
