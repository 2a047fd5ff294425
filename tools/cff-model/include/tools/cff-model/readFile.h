#pragma once

#include <string>

#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportSink.h"

namespace cffmodel {

// Reads file for the output form of options and hands what came of it to
// sink, a failure included. reader is null only for --description, which
// needs no plug-in.
void readFile(const Options& options, CaseReader* reader, const std::string& file, ReportSink& sink);

}  // namespace cffmodel
