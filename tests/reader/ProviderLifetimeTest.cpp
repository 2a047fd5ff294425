/*
 * Checks that the reader releases its file provider however a call ends: normally, on an
 * unreadable file, or through an exception from the sink, the text scan or the file format. The
 * tests compare CffFileProvider::liveCount() with the count taken when the fixture was created.
 * Sinks that sample the count or throw at a chosen call make it possible to look inside a running
 * build and to interrupt it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cff/CffFormatError.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/reader/BuildFixture.h"
#include "tests/support/CaseBuilders.h"
#include "tests/support/ThrowingSink.h"

namespace cfftest {
namespace {

using zelvor::CaseDescription;
using zelvor::CffFileProvider;

// Notes how many providers are alive at each call it receives.
class LiveCountSink : public gtm::host::RecordingSink {
public:
    std::vector<std::size_t> liveCounts;

protected:
    // Samples the count while buildModel is still running; after it returns the provider is
    // already gone.
    void afterCall() override { liveCounts.push_back(CffFileProvider::liveCount()); }
};

class ProviderLifetime : public BuildFixture {
protected:
    // A case with every kind of report, so that a throwing sink can fail at
    // each stage of the build.
    std::string fullCase() const {
        // Gives nine sink calls: three zones, two links from face 3 to cell 5, one pair, the size,
        // and the marked zones 3 and 5. The tests below rely on that number, so a change here must
        // be carried over to them.
        return write(caseOf({Face(3, "a", "wall").size(2).side0({5}).side1({5}).partner(8), Face(8, "b", "wall")},
                            {Cell(5, "c", "fluid").size(4)},
                            {{kThreadVariables, "(39 (8 periodic b)"},
                             {kTavorinVariables, "(mesh/dual-cell-zones ((g 5 3)))"},
                             {kLocationModel, "settings"}}));
    }

    // A file that opens as HDF5 but whose face zone ids are not integers.
    std::string brokenCase() const {
        // Writes the ids as floating-point values, so the failure comes from the dataset's type
        // and not from opening the file. The parent group is created before its child, and the
        // writer is closed before the path is handed out.
        const std::string path = dir_.file("broken.h5");
        zelvor::RawCaseWriter out(path);
        out.createGroup("/zones");
        out.createGroup("/zones/face");
        const double ids[] = {1.5, 2.5};
        out.writeFloats("/zones/face/id", {2}, ids);
        out.close();
        return path;
    }

    // The baseline is taken anew for each test, because the framework constructs a fresh fixture,
    // and before the test body opens a file.
    const std::size_t before_ = CffFileProvider::liveCount();
};

TEST_F(ProviderLifetime, ABuildHoldsOneProviderAndDeletesIt) {
    const std::string path = fullCase();
    LiveCountSink sink;
    std::int32_t status = 99;
    ASSERT_TRUE(reader_.buildModel(path, sink, status));
    // Without this check an empty list would let the loop below pass without testing a single
    // count.
    ASSERT_EQ(sink.liveCounts.size(), 9u);
    for (const std::size_t live : sink.liveCounts) {
        EXPECT_EQ(live, before_ + 1);
    }
    EXPECT_EQ(CffFileProvider::liveCount(), before_);
}

// A first run with a plain sink finds the number of calls, then the build is repeated with the
// failure moved from call 1 to call 9. The same reader is used throughout, so it must also remain
// usable after an exception.
TEST_F(ProviderLifetime, ASinkThatThrowsAtAnyCallLeavesNoProvider) {
    const std::string path = fullCase();
    gtm::host::RecordingSink probe;
    std::int32_t probeStatus = 0;
    ASSERT_TRUE(reader_.buildModel(path, probe, probeStatus));
    const std::size_t calls = probe.calls().size();
    ASSERT_EQ(calls, 9u);
    for (std::size_t failing = 1; failing <= calls; ++failing) {
        SCOPED_TRACE("failing call " + std::to_string(failing));
        cfftest::ThrowingSink sink(failing);
        std::int32_t status = 99;
        try {
            reader_.buildModel(path, sink, status);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "sink refused call " + std::to_string(failing));
        }
        // The refused call is recorded too, so equality means that nothing was sent to the sink
        // after the failure.
        EXPECT_EQ(sink.calls().size(), failing);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(CffFileProvider::liveCount(), before_);
    }
}

TEST_F(ProviderLifetime, AScanThatThrowsLeavesNoProvider) {
    // The last number is one above the 32-bit maximum, so the conversion raises out_of_range while
    // the provider is still open.
    const std::string path = write(settingsOnly({{kTavorinVariables, "69 (x (1 2 2147483648)"}}));
    gtm::host::RecordingSink sink;
    std::int32_t status = 99;
    try {
        reader_.buildModel(path, sink, status);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CffFileProvider::liveCount(), before_);
}

// Both operations fail on the face zone ids, although readModelSettings is asked just for a text.
TEST_F(ProviderLifetime, AFormatErrorPassesThroughBothOperationsAndLeavesNoProvider) {
    const std::string path = brokenCase();
    gtm::host::RecordingSink sink;
    std::int32_t status = 99;
    try {
        reader_.buildModel(path, sink, status);
        ADD_FAILURE() << "no exception from buildModel";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.fileName(), path);
        EXPECT_EQ(e.dataset(), "/zones/face/id");
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the path and the dataset.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": /zones/face/id: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sink.calls(), std::vector<std::string>{});
    EXPECT_EQ(CffFileProvider::liveCount(), before_);

    std::string text = "stale";
    try {
        reader_.readModelSettings(path, text);
        ADD_FAILURE() << "no exception from readModelSettings";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.dataset(), "/zones/face/id");
    }
    // The old text is cleared even though the call ends in an exception, so a caller does not
    // mistake it for a result.
    EXPECT_EQ(text, "");
    EXPECT_EQ(CffFileProvider::liveCount(), before_);
}

// The count is checked after each call, so a provider left behind is traced to the call that left
// it.
TEST_F(ProviderLifetime, NormalAndUnreadableCallsLeaveNoProvider) {
    const std::string good = fullCase();
    const std::string missing = dir_.file("missing.h5");
    std::string text;
    EXPECT_TRUE(reader_.readModelSettings(good, text));
    EXPECT_EQ(CffFileProvider::liveCount(), before_);
    EXPECT_FALSE(reader_.readModelSettings(missing, text));
    EXPECT_EQ(CffFileProvider::liveCount(), before_);

    gtm::host::RecordingSink sink;
    std::int32_t status = 99;
    EXPECT_FALSE(reader_.buildModel(missing, sink, status));
    EXPECT_EQ(CffFileProvider::liveCount(), before_);
}

}  // namespace
}  // namespace cfftest
