/*
 * Feeds one fixed series of model reports to the two host sinks and checks what each keeps.
 * RecordingSink turns each call into a line of text, while CollectingSink sorts the values into a
 * model that the next beginModel clears. The throwing sink shows at which point a failing call
 * stops the series.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cff-location-model/host/CollectingSink.h"
#include "cff-location-model/host/RecordingSink.h"
#include "tests/support/ThrowingSink.h"

namespace {

using testing::ElementsAre;

// Every kind of call once, with the values a build reports.
void reportSample(gtm::IModelSink& sink) {
    sink.beginModel("case.h5");
    sink.addZone(3, "inlet", 1, "velocity-inlet", 0);
    // A negative id and empty strings, to show that sinks take them as they come. In the recorded
    // text the empty ones leave bare gaps: "addZone(-4, , 2, , -1)".
    sink.addZone(-4, "", 2, "", -1);
    sink.addFaceCellLink(5, 3, 0);
    sink.addZonePair(8, 3, true);
    sink.addZonePair(9, 3, false);
    sink.setMaxZoneSize(12);
    sink.addMarkedZone(7);
}

TEST(RecordingSink, RecordsOneLinePerCallInCallOrder) {
    gtm::host::RecordingSink sink;
    reportSample(sink);
    EXPECT_THAT(sink.calls(),
                ElementsAre("beginModel(case.h5)", "addZone(3, inlet, 1, velocity-inlet, 0)", "addZone(-4, , 2, , -1)",
                            "addFaceCellLink(5, 3, 0)", "addZonePair(8, 3, true)", "addZonePair(9, 3, false)",
                            "setMaxZoneSize(12)", "addMarkedZone(7)"));
}

TEST(RecordingSink, AfterCallRunsOnceTheCallIsRecorded) {
    // Throws on its third call, which ends reportSample there.
    cfftest::ThrowingSink sink(3);
    try {
        reportSample(sink);
        FAIL() << "the sink did not throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "sink refused call 3");
    }
    // The third line is present although that call threw, because recording comes before the
    // throw. The five later calls were never made.
    EXPECT_THAT(sink.calls(), ElementsAre("beginModel(case.h5)", "addZone(3, inlet, 1, velocity-inlet, 0)",
                                          "addZone(-4, , 2, , -1)"));
}

TEST(CollectingSink, KeepsTheModelInReportOrder) {
    gtm::host::CollectingSink sink;
    reportSample(sink);
    const gtm::host::CollectedModel& model = sink.model();
    EXPECT_EQ(model.source, "case.h5");
    // The size checks are fatal so that the indexing after them can't run past the end.
    ASSERT_EQ(model.zones.size(), 2u);
    EXPECT_EQ(model.zones[0].id, 3);
    EXPECT_EQ(model.zones[0].name, "inlet");
    EXPECT_EQ(model.zones[0].kind, 1);
    EXPECT_EQ(model.zones[0].type, "velocity-inlet");
    EXPECT_EQ(model.zones[0].value, 0);
    EXPECT_EQ(model.zones[1].id, -4);
    EXPECT_EQ(model.zones[1].kind, 2);
    EXPECT_EQ(model.zones[1].value, -1);
    ASSERT_EQ(model.links.size(), 1u);
    EXPECT_EQ(model.links[0].cellZoneId, 5);
    EXPECT_EQ(model.links[0].faceZoneId, 3);
    EXPECT_EQ(model.links[0].side, 0);
    ASSERT_EQ(model.pairs.size(), 2u);
    // The partner comes first in addZonePair, the face zone second; swapped arguments would show
    // here as 3 and 8.
    EXPECT_EQ(model.pairs[0].partnerId, 8);
    EXPECT_EQ(model.pairs[0].faceZoneId, 3);
    EXPECT_TRUE(model.pairs[0].periodic);
    EXPECT_FALSE(model.pairs[1].periodic);
    EXPECT_EQ(model.maxZoneSize, 12);
    EXPECT_THAT(model.markedZones, ElementsAre(7));
}

TEST(CollectingSink, BeginModelStartsAfresh) {
    gtm::host::CollectingSink sink;
    reportSample(sink);
    // The sink already holds a full model, so whatever isn't cleared shows up below.
    sink.beginModel("second.h5");
    const gtm::host::CollectedModel& model = sink.model();
    EXPECT_EQ(model.source, "second.h5");
    EXPECT_TRUE(model.zones.empty());
    EXPECT_TRUE(model.links.empty());
    EXPECT_TRUE(model.pairs.empty());
    // The size goes back to unset, which differs from a reported size of 0.
    EXPECT_FALSE(model.maxZoneSize.has_value());
    EXPECT_TRUE(model.markedZones.empty());
}

}  // namespace
