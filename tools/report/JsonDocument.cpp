/*
 * Streams a JSON document to an output it refers to but does not own: construction opens the files
 * array, entries follow one by one, and finish comes last, once.
 */
#include "tools/report/JsonDocument.h"

#include "tools/report/writeModelJson.h"

namespace cffreport {

JsonDocument::JsonDocument(std::ostream& out) : out_(out) {
    out_ << "{\n  \"version\": " << kVersion << ",\n  \"files\": [";
}

void JsonDocument::beginEntry() {
    // The comma goes before an entry, not after, so none trails the last.
    out_ << (first_ ? "\n    " : ",\n    ");
    first_ = false;
}

void JsonDocument::addModel(const std::string& fileName, const gtm::host::CollectedModel& model) {
    beginEntry();
    writeModelJson(out_, fileName, model, "    ");
}

void JsonDocument::addSummary(const std::string& fileName, const ModelSummary& summary) {
    beginEntry();
    writeSummaryJson(out_, fileName, summary);
}

void JsonDocument::addError(const std::string& fileName, const CaseError& error) {
    beginEntry();
    writeErrorJson(out_, fileName, error);
}

// Without entries the array closes at once, as [].
void JsonDocument::finish() { out_ << (first_ ? "]\n}\n" : "\n  ]\n}\n"); }

}  // namespace cffreport
