#pragma once

#include <exception>
#include <string>

#include "tools/report/CaseError.h"

namespace cffreport {

// The one place where messages about a file are made: "<file>: <problem>",
// made printable so that it stays on one line whatever the name holds.
CaseError caseError(ErrorKind kind, const std::string& fileName, const std::string& problem);

// A CaseError for an errno value from opening or examining fileName, with the
// operating system's words for it ("cannot open it: Permission denied").
CaseError systemError(const std::string& fileName, int errorNumber);

// Turns whatever came out of reading fileName (a CaseError, the CFF library's
// format error, the reader's own exceptions, an allocation failure, a plug-in
// error) into a CaseError of the matching kind.
CaseError classifyError(const std::string& fileName, const std::exception_ptr& error);

}  // namespace cffreport
