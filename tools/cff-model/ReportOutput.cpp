/*
 * Results for one file at a time, models or errors, are routed to the writer that fits the chosen
 * output form. JSON and DOT output span all files, so their writers are created up front and
 * closed by a final call to finish, while text and summary lines go straight to the stream.
 */
#include "tools/cff-model/ReportOutput.h"

#include "tools/cff-model/TextReport.h"
#include "tools/report/ModelSummary.h"

namespace cffmodel {

ReportOutput::ReportOutput(const Options& options, std::ostream& out) : options_(options), out_(out) {
    if (options_.form == OutputForm::Json) json_.emplace(out_);
    // Creating the graph already writes its opening lines, so output begins before the first file
    // is reported.
    if (options_.form == OutputForm::Dot) dot_.emplace(out_);
}

void ReportOutput::model(const std::string& file, const gtm::host::CollectedModel& model) {
    // Summary is tested before the form because it can be combined with JSON, and then yields a
    // summary object instead of the full model.
    if (options_.summary) {
        const auto summary = cffreport::summarize(model);
        if (json_) {
            json_->addSummary(file, summary);
        } else {
            out_ << cffreport::formatSummaryLine(file, summary) << '\n';
        }
        return;
    }
    switch (options_.form) {
        case OutputForm::Text:
            // A blank line separates reports: none before the first, one before each later one.
            if (!first_) out_ << '\n';
            writeTextReport(out_, file, model);
            break;
        case OutputForm::Json: json_->addModel(file, model); break;
        case OutputForm::Dot: dot_->addFile(file, model); break;
        case OutputForm::Settings:
        case OutputForm::Description: break;
    }
    first_ = false;
}

// In the other forms without --summary nothing is written here. The skipped flag affects only the
// plain summary line.
void ReportOutput::error(const std::string& file, const cffreport::CaseError& error, bool skipped) {
    if (json_) {
        json_->addError(file, error);
    } else if (options_.summary) {
        out_ << cffreport::formatSummaryFailure(file, error.kind(), skipped) << '\n';
    }
}

// Call this once, after the last file; without it the DOT graph lacks its closing brace.
void ReportOutput::finish() {
    if (json_) json_->finish();
    if (dot_) dot_->finish();
}

}  // namespace cffmodel
