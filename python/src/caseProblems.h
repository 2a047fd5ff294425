#pragma once

#include <string>

#include "python/src/CaseProblem.h"
#include "tools/report/CaseError.h"

namespace cffpy {

// Every CaseProblem the module raises is built here, so that the messages
// read alike.

// errno for file, with the operating system's text as the message.
CaseProblem systemProblem(const std::string& file, int errorNumber);
// A file that opens but is not a case file: dataset names the broken part,
// empty for the file as a whole.
CaseProblem formatProblem(const std::string& file, const std::string& dataset, const std::string& problem);
// A file name the reader refuses before opening it.
CaseProblem nameProblem(const std::string& file);
// The plug-in at pluginPath cannot be loaded or failed while reading file.
CaseProblem pluginProblem(const std::string& pluginPath, const std::string& problem);

// A file that does not read as a case file, in the words and with the
// dataset that the tools' classification gives it: a Format problem, or
// std::bad_alloc for memory that ran out.
CaseProblem caseFileProblem(const std::string& file, const cffreport::CaseError& error);

// Turns whatever left the plug-in while it read file into a CaseProblem.
// Called from inside a catch block; memory exhaustion passes unchanged.
[[noreturn]] void rethrowAsCaseProblem(const std::string& file, const std::string& pluginPath);

}  // namespace cffpy
