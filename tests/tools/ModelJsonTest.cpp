/*
 * Checks the version 2 JSON output and the one-line summary. A document object writes to a stream:
 * entries for models, errors and summaries are added one by one, and finish() completes the text,
 * so the tests parse it only after that call. Zone kinds are the words "face" and "cell" here. The
 * summary tests count the parts of a model and check the wording of the resulting line.
 */
#include "tools/report/JsonDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "sampleModel.h"
#include "tools/report/writeModelJson.h"

namespace {

using nlohmann::json;

std::string modelJson(const std::string& file, const gtm::host::CollectedModel& model) {
    std::ostringstream out;
    cffreport::writeModelJson(out, file, model);
    return out.str();
}

TEST(ModelJson, HoldsTheModelInReportOrderWithStableFieldNames) {
    const std::string text = modelJson("case.h5", cfftest::sampleModel());
    // Kind 1 is written as "face" and kind 2 as "cell". Zone 9 is linked and paired without being
    // listed as a zone, and those entries must still appear.
    const auto expected = json::parse(R"({
      "file": "case.h5",
      "zones": [
        {"id": 3, "kind": "face", "name": "inlet", "type": "velocity-inlet", "value": 12},
        {"id": 4, "kind": "face", "name": "side-a", "type": "periodic", "value": 0},
        {"id": 5, "kind": "face", "name": "side-b", "type": "periodic", "value": 0},
        {"id": 6, "kind": "face", "name": "junction", "type": "interior", "value": -4},
        {"id": 1, "kind": "cell", "name": "fluid-main", "type": "fluid", "value": -1},
        {"id": 2, "kind": "cell", "name": "", "type": "fluid", "value": -1}
      ],
      "links": [
        {"face_zone": 3, "cell_zone": 1, "side": 0},
        {"face_zone": 4, "cell_zone": 1, "side": 0},
        {"face_zone": 5, "cell_zone": 1, "side": 0},
        {"face_zone": 6, "cell_zone": 1, "side": 0},
        {"face_zone": 6, "cell_zone": 2, "side": 1},
        {"face_zone": 9, "cell_zone": 2, "side": 0}
      ],
      "pairs": [
        {"face_zone": 4, "partner": 5, "periodic": true},
        {"face_zone": 6, "partner": 9, "periodic": false}
      ],
      "max_zone_size": 1200,
      "marked_zones": [2, 40]
    })");
    EXPECT_EQ(json::parse(text), expected);
    // Field order is part of the format: it keeps diffs of outputs readable.
    const auto ordered = nlohmann::ordered_json::parse(text);
    // Plain json would hand the members back sorted by name and hide a changed order; ordered_json
    // keeps the order of the text.
    std::vector<std::string> keys;
    for (const auto& [key, value] : ordered.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "zones", "links", "pairs", "max_zone_size", "marked_zones"}));
    // One zone per line, so that a diff points at the zone.
    EXPECT_NE(text.find("\n    {\"id\": 4, \"kind\": \"face\", \"name\": \"side-a\""), std::string::npos) << text;
}

TEST(ModelJson, EmptyAndUnusualModels) {
    gtm::host::CollectedModel model;
    EXPECT_EQ(json::parse(modelJson("x.h5", model)),
              json::parse(R"({"file": "x.h5", "zones": [], "links": [], "pairs": [], "max_zone_size": null,
                              "marked_zones": []})"));
    // A kind the reader never reports keeps its number.
    model.zones = {{8, "odd", 7, "t", 0}};
    // The model above never had a size set and gives null; a reported -1 is a value and must come
    // out as a number.
    model.maxZoneSize = -1;
    const auto odd = json::parse(modelJson("x.h5", model));
    EXPECT_EQ(odd["zones"][0]["kind"], 7);
    EXPECT_EQ(odd["max_zone_size"], -1);
}

TEST(JsonDocument, ModelsErrorsAndSummariesInTheOrderGiven) {
    gtm::host::CollectedModel model;
    model.zones = {{1, "bad\xFF\xC3", 2, "ok\xE2\x82\xAC", -1}};
    std::ostringstream out;
    cffreport::JsonDocument document(out);
    document.addModel("a\x80.h5", model);
    // An error takes the place of the model in its entry and stands between the other files, so
    // one unreadable file does not remove the rest from the document.
    document.addError("gone.h5", cffreport::CaseError(cffreport::ErrorKind::NotFound, "gone.h5: no such file"));
    document.addSummary("s.h5", cffreport::summarize(cfftest::sampleModel()));
    document.finish();

    const auto parsed = json::parse(out.str());
    EXPECT_EQ(parsed["version"], 2);
    ASSERT_EQ(parsed["files"].size(), 3U);
    // Bytes that are not UTF-8 become U+FFFD, so the document always parses.
    EXPECT_EQ(parsed["files"][0]["file"], "a\xEF\xBF\xBD.h5");
    EXPECT_EQ(parsed["files"][0]["zones"][0]["name"], "bad\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(parsed["files"][0]["zones"][0]["type"], "ok\xE2\x82\xAC");
    EXPECT_EQ(parsed["files"][1], json::parse(R"({"file": "gone.h5",
                              "error": {"kind": "not-found", "message": "gone.h5: no such file"}})"));
    // Of the two pairs in the sample only 4 with 5 is periodic, so pairs is 2 and periodic_pairs
    // is 1. Links count entries, not distinct face zones: zone 6 has two of the six.
    EXPECT_EQ(parsed["files"][2], json::parse(R"({"file": "s.h5", "summary": {
        "face_zones": 4, "cell_zones": 2, "other_zones": 0, "links": 6, "pairs": 2, "periodic_pairs": 1,
        "marked_zones": 2, "largest_zone_size": 1200}})"));
}

TEST(JsonDocument, WithoutFilesItIsStillADocument) {
    std::ostringstream out;
    // Finishing at once must still write the version and an empty array, so that a consumer can
    // loop over files without a special case.
    cffreport::JsonDocument(out).finish();
    EXPECT_EQ(json::parse(out.str()), json::parse(R"({"version": 2, "files": []})"));
}

TEST(ModelSummary, CountsAndOneLine) {
    const auto summary = cffreport::summarize(cfftest::sampleModel());
    // The sample has no zones of another kind, and the line then leaves that part out instead of
    // showing a zero.
    EXPECT_EQ(cffreport::formatSummaryLine("case.h5", summary),
              "case.h5: 4 face zones, 2 cell zones, 6 links, 2 pairs (1 periodic), 2 marked zones, largest zone 1200");

    gtm::host::CollectedModel one;
    // Kinds 1, 2 and 9 give one face zone, one cell zone and one zone of another kind, so the
    // nouns for zones, links, pairs and marked zones must be singular.
    one.zones = {{1, "a", 1, "wall", 0}, {2, "b", 2, "fluid", -1}, {3, "c", 9, "?", 0}};
    one.links = {{2, 1, 0}};
    one.pairs = {{4, 1, false}};
    one.markedZones = {2};
    // In the line a largest size of -1 reads "none", unlike the JSON model, which keeps the
    // number.
    one.maxZoneSize = -1;
    // The newline in the file name must come out as \x0A, or the summary would take two lines.
    EXPECT_EQ(cffreport::formatSummaryLine("two\nlines.h5", cffreport::summarize(one)),
              "two\\x0Alines.h5: 1 face zone, 1 cell zone, 1 zone of another kind, 1 link, 1 pair (0 periodic), "
              "1 marked zone, largest zone none");
}

}  // namespace
