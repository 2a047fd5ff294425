#pragma once

#include <string>

namespace cfftest {

// Opens a possibly damaged case file through the provider, the reader's
// build and its settings read, the way a host would. Allowed outcomes:
// startReading false (the queries then answer empty), a CffFormatError whose
// message names the file and the dataset, or a successful read (a flip may
// leave a valid file). Afterwards no provider and no HDF5 object may be left.
// Returns empty when all held, otherwise what broke.
std::string checkBrokenFile(const std::string& path);

}  // namespace cfftest
