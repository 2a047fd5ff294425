/*
 * Prints results in the chosen form, in the order of the calls. Models and ready entry texts share
 * beginEntry, and errors share placeError, so separators and the exit status are each kept in one
 * place. The JSON and DOT writers exist only in their own forms, and finish has to follow the last
 * file to end their documents.
 */
#include "tools/cff-model/ReportOutput.h"

#include "tools/cff-model/TextReport.h"
#include "tools/common/exitStatus.h"
#include "tools/report/ModelSummary.h"
#include "tools/report/writeModelJson.h"

namespace cffmodel {

// Needs no state of earlier files, so an entry can be made apart from the output it ends up in. A
// summary wins over the form, which then only decides between JSON and a plain line.
void writeEntry(const Options& options, std::ostream& out, const std::string& file,
                const gtm::host::CollectedModel& model) {
    const bool json = options.form == OutputForm::Json;
    if (options.summary) {
        const auto summary = cffreport::summarize(model);
        if (json) {
            cffreport::writeSummaryJson(out, file, summary);
        } else {
            out << cffreport::formatSummaryLine(file, summary) << '\n';
        }
    } else if (json) {
        cffreport::writeModelJson(out, file, model, "    ");
    } else if (options.form == OutputForm::Text) {
        writeTextReport(out, file, model);
    } else if (options.form == OutputForm::Dot) {
        // The number of a cluster depends on the files before it, which are unknown here, so a
        // mark takes its place in the text.
        writeDotCluster(out, std::string(1, kClusterNumberMark), file, model);
    }
}

ReportOutput::ReportOutput(const Options& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {
    if (options_.form == OutputForm::Json) json_.emplace(out_);
    if (options_.form == OutputForm::Dot) dot_.emplace(out_);
}

void ReportOutput::beginEntry() {
    if (json_) {
        json_->beginEntry();
    } else if (options_.form == OutputForm::Text && !options_.summary) {
        // The blank line goes between text reports, not before the first: two reports get one.
        if (!first_) out_ << '\n';
        first_ = false;
    }
}

void ReportOutput::model(const std::string& file, const gtm::host::CollectedModel& model) {
    if (dot_) {
        dot_->addFile(file, model);
        return;
    }
    beginEntry();
    writeEntry(options_, out_, file, model);
}

void ReportOutput::entry(std::string_view text) {
    if (dot_) {
        dot_->addCluster(text);
        return;
    }
    beginEntry();
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ReportOutput::failed(const std::string& file, const cffreport::CaseError& error) {
    // What was printed before the file stays before its message where both
    // streams reach one terminal.
    out_.flush();
    err_ << "cff-model: " << error.what() << '\n';
    placeError(file, error, false);
}

void ReportOutput::skipped(const std::string& file, const cffreport::CaseError& error) {
    out_.flush();
    err_ << "cff-model: warning: " << error.what() << '\n';
    placeError(file, error, true);
}

// Counts as a failure just as failed does, but writes no message to err.
void ReportOutput::notRead(const std::string& file, const cffreport::CaseError& error) {
    placeError(file, error, false);
}

void ReportOutput::placeError(const std::string& file, const cffreport::CaseError& error, bool skipped) {
    // A skipped file leaves the status alone; a single failure sets it for the whole run, whatever
    // follows.
    if (!skipped) status_ = cfftools::kExitFailure;
    if (json_) {
        json_->addError(file, error);
    } else if (options_.summary) {
        out_ << cffreport::formatSummaryFailure(file, error.kind(), skipped) << '\n';
    }
}

void ReportOutput::finish() {
    if (json_) json_->finish();
    if (dot_) dot_->finish();
}

}  // namespace cffmodel
