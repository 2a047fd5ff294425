#pragma once

#include <optional>
#include <string>

#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportSink.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// What reading one file came to, made in the worker process that read it
// and printed, in its place among the files, by the process that prints the
// run.
struct FileOutcome {
    enum class Kind : unsigned char { Entry, Failed, Skipped };

    Kind kind = Kind::Entry;
    std::string entry;                          // Entry: the file's part of the output
    std::optional<cffreport::CaseError> error;  // Failed, Skipped
};

// Records what reading one file hands it as a FileOutcome: a model as its
// entry in the form of options (writeEntry).
class OutcomeRecorder final : public ReportSink {
public:
    explicit OutcomeRecorder(const Options& options) : options_(options) {}

    void entry(std::string_view text) override;
    void model(const std::string& file, const gtm::host::CollectedModel& model) override;
    void failed(const std::string& file, const cffreport::CaseError& error) override;
    void skipped(const std::string& file, const cffreport::CaseError& error) override;

    // The outcome of the file read since the last call.
    FileOutcome take();

private:
    const Options& options_;
    FileOutcome outcome_;
};

// Hands outcome to sink as reading file handed it to the recorder.
void replay(const std::string& file, const FileOutcome& outcome, ReportSink& sink);

}  // namespace cffmodel
