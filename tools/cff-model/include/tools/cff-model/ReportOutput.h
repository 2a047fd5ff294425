#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/cff-model/DotReport.h"
#include "tools/cff-model/Options.h"
#include "tools/report/CaseError.h"
#include "tools/report/JsonDocument.h"

namespace cffmodel {

// Where the reports of one run go, in the form the options ask for. Each file
// is printed as soon as it is read, so that memory does not grow with the
// number of files and a failing file does not hold back the others.
class ReportOutput {
public:
    // Writes the opening of a JSON document or DOT graph.
    ReportOutput(const Options& options, std::ostream& out);

    void model(const std::string& file, const gtm::host::CollectedModel& model);

    // The message itself goes to standard error; a document or a summary
    // keeps a place for the file, so that a script sees every file. skipped:
    // the file was passed over with a warning.
    void error(const std::string& file, const cffreport::CaseError& error, bool skipped);

    // Closes a JSON document or DOT graph.
    void finish();

private:
    const Options& options_;
    std::ostream& out_;
    std::optional<cffreport::JsonDocument> json_;
    std::optional<DotGraph> dot_;
    bool first_ = true;
};

}  // namespace cffmodel
