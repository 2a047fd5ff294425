#pragma once

#include <string>

#include "cff/CffExport.h"
#include "cfflib/writer/CaseDescription.h"
#include "cfflib/writer/ZoneStringForm.h"

namespace zelvor {

// Writes description to path in the case-file layout, replacing any file
// there, with the zones' names and types in the form given. The file appears
// whole or not at all (PendingFile.h: a link at path is replaced, not
// followed; a replaced file's permission bits stay). Throws CffWriteError
// naming the path on failure, and then path is as it was.
ZELVOR_CFF_API void writeCaseFile(const std::string& path, const CaseDescription& description,
                                  ZoneStringForm strings = ZoneStringForm::Fixed);

}  // namespace zelvor
