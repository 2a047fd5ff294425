#pragma once

#include <ostream>
#include <string>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/report/CaseError.h"
#include "tools/report/ModelSummary.h"

namespace cffreport {

// The document that cff-model --json prints, written as it goes: the opening
// on construction, each file's entry as soon as it is added, the closing in
// finish(). Only one file's entry is ever being written, so memory does not
// grow with the number of files.
class JsonDocument {
public:
    // Raised whenever a field is renamed, removed or changes its meaning.
    static constexpr int kVersion = 2;

    explicit JsonDocument(std::ostream& out);

    void addModel(const std::string& fileName, const gtm::host::CollectedModel& model);
    void addSummary(const std::string& fileName, const ModelSummary& summary);
    void addError(const std::string& fileName, const CaseError& error);

    // Writes what separates the next entry from the one before, for an entry
    // the caller writes itself (writeModelJson.h, ModelSummary.h).
    void beginEntry();

    // Closes the files array and the document.
    void finish();

private:
    std::ostream& out_;
    bool first_ = true;
};

}  // namespace cffreport
