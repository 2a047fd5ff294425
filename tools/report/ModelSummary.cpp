/*
 * Reduces a collected model to counts and writes them as a line of text or as a JSON object.
 * summarize() does the counting once, and both formats print from its result. Names go through
 * printable() in text and writeJsonString() in JSON.
 */
#include "tools/report/ModelSummary.h"

#include "cff-location-model/IModelSink.h"
#include "tools/report/jsonString.h"
#include "tools/report/printable.h"

namespace cffreport {
namespace {

std::string count(std::size_t n, const char* singular, const char* plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

}  // namespace

ModelSummary summarize(const gtm::host::CollectedModel& model) {
    ModelSummary summary;
    for (const auto& zone : model.zones) {
        if (zone.kind == gtm::kFaceZoneKind) {
            ++summary.faceZones;
        } else if (zone.kind == gtm::kCellZoneKind) {
            ++summary.cellZones;
        } else {
            // Kinds other than face and cell are still counted, so the three zone counts add up to
            // the number of zones.
            ++summary.otherZones;
        }
    }
    summary.links = model.links.size();
    summary.pairs = model.pairs.size();
    for (const auto& pair : model.pairs) summary.periodicPairs += pair.periodic ? 1U : 0U;
    summary.markedZones = model.markedZones.size();
    // A size of -1 is treated like a missing one: largestZoneSize stays empty, and the output says
    // "none" or null instead of -1.
    if (model.maxZoneSize && *model.maxZoneSize != -1) summary.largestZoneSize = model.maxZoneSize;
    return summary;
}

std::string formatSummaryLine(const std::string& fileName, const ModelSummary& summary) {
    std::string line = printable(fileName) + ": " + count(summary.faceZones, "face zone", "face zones") + ", " +
                       count(summary.cellZones, "cell zone", "cell zones");
    // Mentioned in the text when there are some; the JSON has other_zones even when it is 0.
    if (summary.otherZones > 0) {
        line += ", " + count(summary.otherZones, "zone of another kind", "zones of other kinds");
    }
    line += ", " + count(summary.links, "link", "links") + ", " + count(summary.pairs, "pair", "pairs") + " (" +
            std::to_string(summary.periodicPairs) + " periodic), " +
            count(summary.markedZones, "marked zone", "marked zones") + ", largest zone ";
    line += summary.largestZoneSize ? std::to_string(*summary.largestZoneSize) : "none";
    return line;
}

std::string formatSummaryFailure(const std::string& fileName, ErrorKind kind, bool skipped) {
    // For a file without a summary, for example "a.h5: skipped (not-hdf5)" or "a.h5: error
    // (format)".
    return printable(fileName) + (skipped ? ": skipped (" : ": error (") + std::string(errorKindName(kind)) + ")";
}

void writeSummaryJson(std::ostream& out, const std::string& fileName, const ModelSummary& summary) {
    out << "{\"file\": ";
    writeJsonString(out, fileName);
    out << ", \"summary\": {\"face_zones\": " << summary.faceZones << ", \"cell_zones\": " << summary.cellZones
        << ", \"other_zones\": " << summary.otherZones << ", \"links\": " << summary.links
        << ", \"pairs\": " << summary.pairs << ", \"periodic_pairs\": " << summary.periodicPairs
        << ", \"marked_zones\": " << summary.markedZones << ", \"largest_zone_size\": ";
    // The key is written in either case, so readers can rely on its presence and test for null.
    if (summary.largestZoneSize) {
        out << *summary.largestZoneSize;
    } else {
        out << "null";
    }
    out << "}}";
}

}  // namespace cffreport
