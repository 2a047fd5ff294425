#pragma once

#include <optional>
#include <string>

#include "tools/report/CaseError.h"
#include "tools/report/ModelSummary.h"

namespace cffpy {

// What cff-model --summary prints for one file.
struct SummaryEntry {
    std::string line;     // the line on standard output
    std::string message;  // the message on standard error, empty if none
    bool plugin = false;  // the message is the plug-in's failure, the same for every file
    bool fails = false;   // the file fails the run (a skipped file does not)
    // The file's entry of a JSON document: its figures, or why it has none.
    std::optional<cffreport::ModelSummary> summary;
    std::optional<cffreport::CaseError> error;
};

// Reads file with the plug-in at pluginPath the way cff-model does, with its
// checks, classification and words, and returns the summary or the failure.
// Never throws for a file or plug-in that fails; safe from several threads.
SummaryEntry summarizeCase(const std::string& file, const std::string& pluginPath);

}  // namespace cffpy
