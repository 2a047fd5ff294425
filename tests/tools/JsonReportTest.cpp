/*
 * Checks the version 1 JSON report, in which zone kinds are numbers. One function turns a
 * collected model into an entry for a file, and another wraps a list of such entries into a
 * document with a version and a files array. The tests parse the text again, so they compare
 * content rather than layout, apart from one check on field order.
 */
#include "tools/cff-model/JsonReport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sampleModel.h"

namespace {

using nlohmann::json;

TEST(JsonReport, HoldsTheModelInReportOrderWithStableFieldNames) {
    const auto entry = cffmodel::modelToJson("case.h5", cfftest::sampleModel());
    // Face zone 9 appears in a link and a pair but not among the zones; such references must be
    // reported as they are, not dropped.
    const auto expected = json::parse(R"({
      "file": "case.h5",
      "zones": [
        {"id": 3, "kind": 1, "name": "inlet", "type": "velocity-inlet", "value": 12},
        {"id": 4, "kind": 1, "name": "side-a", "type": "periodic", "value": 0},
        {"id": 5, "kind": 1, "name": "side-b", "type": "periodic", "value": 0},
        {"id": 6, "kind": 1, "name": "junction", "type": "interior", "value": -4},
        {"id": 1, "kind": 2, "name": "fluid-main", "type": "fluid", "value": -1},
        {"id": 2, "kind": 2, "name": "", "type": "fluid", "value": -1}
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
    // Converting to plain json sorts members by name, so this comparison sees content only and the
    // order needs the check below.
    EXPECT_EQ(json(entry), expected);
    // Field order is part of the format: it keeps diffs of outputs readable.
    EXPECT_EQ(entry.dump().substr(0, 17), R"({"file":"case.h5")");
}

TEST(JsonReport, MaxZoneSizeIsNullWhenNeverReported) {
    gtm::host::CollectedModel model;
    EXPECT_TRUE(cffmodel::modelToJson("x.h5", model)["max_zone_size"].is_null());
    // A reported -1 must stay a number, distinct from the null of a size that was never reported.
    model.maxZoneSize = -1;
    EXPECT_EQ(cffmodel::modelToJson("x.h5", model)["max_zone_size"], -1);
}

TEST(JsonReport, DocumentParsesWhenNamesAreNotUtf8) {
    gtm::host::CollectedModel model;
    // FF and the unfinished lead byte C3 become one U+FFFD each, while the complete sequence E2 82
    // AC passes through unchanged. The file name goes through the same replacement.
    model.zones = {{1, "bad\xFF\xC3", 2, "ok\xE2\x82\xAC", -1}};
    std::ostringstream out;
    cffmodel::writeJsonDocument(out, {cffmodel::modelToJson("a\x80.h5", model)});

    const auto document = json::parse(out.str());
    EXPECT_EQ(document["version"], 1);
    ASSERT_EQ(document["files"].size(), 1U);
    EXPECT_EQ(document["files"][0]["file"], "a\xEF\xBF\xBD.h5");
    EXPECT_EQ(document["files"][0]["zones"][0]["name"], "bad\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(document["files"][0]["zones"][0]["type"], "ok\xE2\x82\xAC");
}

TEST(JsonReport, DocumentWithoutFilesIsStillADocument) {
    std::ostringstream out;
    cffmodel::writeJsonDocument(out, {});
    EXPECT_EQ(json::parse(out.str()), json::parse(R"({"version": 1, "files": []})"));
}

}  // namespace
