#pragma once

#include <sstream>
#include <string>

#include "python/src/summarizeCase.h"
#include "tools/report/JsonDocument.h"

namespace cffpy {

// The document that cff-model --summary --json prints, written by the tools'
// own writer and handed out piece by piece as it grows, so that a caller
// streams it as cff-model does.
class SummaryJson {
public:
    SummaryJson() : document_(text_) {}

    // The file's entry: its figures, or its error.
    void add(const std::string& file, const SummaryEntry& entry);
    // Closes the document.
    void finish() { document_.finish(); }
    // What was written since the last take, the opening first.
    std::string take();

private:
    std::ostringstream text_;
    cffreport::JsonDocument document_;
};

}  // namespace cffpy
