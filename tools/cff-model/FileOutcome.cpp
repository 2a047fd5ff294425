/*
 * Keeps the result of one file as a value, so that it can be made in one place and reported in
 * another. OutcomeRecorder turns the call it gets into a FileOutcome, take hands that over, and
 * replay passes it on to another sink, where a model arrives as entry text already written.
 */
#include "tools/cff-model/FileOutcome.h"

#include <sstream>
#include <utility>

#include "tools/cff-model/ReportOutput.h"

namespace cffmodel {

void OutcomeRecorder::entry(std::string_view text) { outcome_ = {FileOutcome::Kind::Entry, std::string(text), {}}; }

void OutcomeRecorder::model(const std::string& file, const gtm::host::CollectedModel& model) {
    std::ostringstream entry;
    writeEntry(options_, entry, file, model);
    outcome_ = {FileOutcome::Kind::Entry, std::move(entry).str(), {}};
}

void OutcomeRecorder::failed(const std::string&, const cffreport::CaseError& error) {
    outcome_ = {FileOutcome::Kind::Failed, {}, error};
}

void OutcomeRecorder::skipped(const std::string&, const cffreport::CaseError& error) {
    outcome_ = {FileOutcome::Kind::Skipped, {}, error};
}

// Leaves a default outcome behind, so that no text or error of this file stays for the next.
FileOutcome OutcomeRecorder::take() { return std::exchange(outcome_, {}); }

void replay(const std::string& file, const FileOutcome& outcome, ReportSink& sink) {
    switch (outcome.kind) {
        case FileOutcome::Kind::Entry: sink.entry(outcome.entry); break;
        case FileOutcome::Kind::Failed: sink.failed(file, *outcome.error); break;
        case FileOutcome::Kind::Skipped: sink.skipped(file, *outcome.error); break;
    }
}

}  // namespace cffmodel
