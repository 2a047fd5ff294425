#pragma once

#include <exception>
#include <string>

#include "tools/report/CaseError.h"

namespace cffreport {

// The one place where messages about a file are made: "<file>: <problem>",
// made printable so that it stays on one line whatever the name holds;
// dataset names the dataset or settings block at fault, if one is.
CaseError caseError(ErrorKind kind, const std::string& fileName, const std::string& problem,
                    const std::string& dataset = {});

// The CaseError for a file that passed checkCaseFile but does not open as a
// case file: HDF5's reason when it is HDF5 and HDF5 still refuses it (locked
// by a writer, cut short, held open in a way a second open cannot share),
// else that it is not HDF5.
CaseError unreadableCaseFile(const std::string& fileName);

// A CaseError for an errno value from opening or examining fileName, with the
// operating system's words for it ("cannot open it: Permission denied").
CaseError systemError(const std::string& fileName, int errorNumber);

// Turns whatever came out of reading fileName (a CaseError, the CFF library's
// format error, the reader's own exceptions, an allocation failure, a plug-in
// error) into a CaseError of the matching kind.
CaseError classifyError(const std::string& fileName, const std::exception_ptr& error);

}  // namespace cffreport
