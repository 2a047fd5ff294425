#pragma once

#include <string>

namespace cffreport {

// What can be told about fileName before HDF5 sees it: throws a CaseError
// when it does not exist, is a directory, or cannot be opened for
// reading, with the operating system's reason.
void checkCaseFile(const std::string& fileName);

// Whether fileName is a file that HDF5 opens as a case file; a file that
// opens but breaks the layout throws the CFF library's CffFormatError.
bool opensAsCaseFile(const std::string& fileName);

}  // namespace cffreport
