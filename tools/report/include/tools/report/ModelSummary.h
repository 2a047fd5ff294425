#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cff-location-model/host/CollectedModel.h"
#include "tools/report/ErrorKind.h"

namespace cffreport {

// The counts that --summary prints for one case file.
struct ModelSummary {
    std::size_t faceZones = 0;
    std::size_t cellZones = 0;
    std::size_t otherZones = 0;  // kinds our reader never reports
    std::size_t links = 0;
    std::size_t pairs = 0;
    std::size_t periodicPairs = 0;
    std::size_t markedZones = 0;
    // Absent when the reader reported none, or -1 (no zone counted).
    std::optional<std::int32_t> largestZoneSize;
};

ModelSummary summarize(const gtm::host::CollectedModel& model);

// "a.h5: 2 face zones, 2 cell zones, 3 links, 1 pair (1 periodic), 1 marked
// zone, largest zone 40", the file name made printable.
std::string formatSummaryLine(const std::string& fileName, const ModelSummary& summary);

// The line in place of the summary of a file that could not be read: "a.h5:
// error (not-found)", or "skipped" for a file that is no case file at all.
std::string formatSummaryFailure(const std::string& fileName, ErrorKind kind, bool skipped);

// {"file": ..., "summary": {...}} on one line.
void writeSummaryJson(std::ostream& out, const std::string& fileName, const ModelSummary& summary);

}  // namespace cffreport
