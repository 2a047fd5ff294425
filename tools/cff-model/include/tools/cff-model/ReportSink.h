#pragma once

#include <string>
#include <string_view>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/report/CaseError.h"

namespace cffmodel {

// Where what came of reading one file goes: the run's output (ReportOutput),
// or a worker's record of it for the process that prints (FileOutcome.h).
class ReportSink {
public:
    virtual ~ReportSink() = default;

    // The file's own text (--settings, --description), or its entry made
    // already by writeEntry.
    virtual void entry(std::string_view text) = 0;
    virtual void model(const std::string& file, const gtm::host::CollectedModel& model) = 0;
    // The file could not be read.
    virtual void failed(const std::string& file, const cffreport::CaseError& error) = 0;
    // The file is no case file at all, which does not fail the run.
    virtual void skipped(const std::string& file, const cffreport::CaseError& error) = 0;
};

}  // namespace cffmodel
