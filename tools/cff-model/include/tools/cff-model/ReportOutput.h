#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/cff-model/DotReport.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportSink.h"
#include "tools/report/CaseError.h"
#include "tools/report/JsonDocument.h"

namespace cffmodel {

// Where the reports of one run go, in the form the options ask for: each
// file's entry on out, its message on err, and the exit status they come to.
// Each file is printed as soon as it is given, so that memory does not grow
// with the number of files and a failing file does not hold back the others.
class ReportOutput final : public ReportSink {
public:
    // Writes the opening of a JSON document or DOT graph.
    ReportOutput(const Options& options, std::ostream& out, std::ostream& err);

    void model(const std::string& file, const gtm::host::CollectedModel& model) override;

    // The text goes where model() would put the file's entry.
    void entry(std::string_view text) override;

    // The message goes to err (a warning for a skipped file); a document or
    // a summary keeps a place for the file, so that a script sees every file.
    void failed(const std::string& file, const cffreport::CaseError& error) override;
    void skipped(const std::string& file, const cffreport::CaseError& error) override;
    // The file was not read for a reason already said once for all files
    // (the plug-in could not be loaded): its place only.
    void notRead(const std::string& file, const cffreport::CaseError& error);

    // Closes a JSON document or DOT graph.
    void finish();

    int exitStatus() const noexcept { return status_; }

private:
    // What separates a file's entry from the entries before it.
    void beginEntry();
    void placeError(const std::string& file, const cffreport::CaseError& error, bool skipped);

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::optional<cffreport::JsonDocument> json_;
    std::optional<DotGraph> dot_;
    bool first_ = true;
    int status_ = 0;
};

// The entry of one file's model in the form of options, without what
// separates it from the others; a DOT cluster has kClusterNumberMark for the
// number that the graph gives it.
void writeEntry(const Options& options, std::ostream& out, const std::string& file,
                const gtm::host::CollectedModel& model);

}  // namespace cffmodel
