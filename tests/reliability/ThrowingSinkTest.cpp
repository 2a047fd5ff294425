// A host sink that throws on its nth call, for every n of a build: the very
// exception object reaches the host, the reader stops at that call, and the
// provider and every HDF5 object are gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cfflib/hdf/Hdf5Diagnostics.h"
#include "cfflib/writer/writeCaseFile.h"
#include "plugin/PluginShell.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrowingSink.h"

namespace {

// Not derived from std::exception, so that nothing in between can catch it
// as one and pass on something else.
struct HostFailure {
    std::size_t call;
    const void* sink;
};

// Throws the host's own exception, so the test sees that this very object
// arrives.
void throwHostFailure(std::size_t call, const cfftest::ThrowingSink& sink) { throw HostFailure{call, &sink}; }

TEST(ThrowingSink, EveryCallOfABuildPassesTheHostsExceptionThrough) {
    cfftest::TempDir dir;
    const std::string file = dir.file("case.h5");
    zelvor::writeCaseFile(file, cfftest::smallCase());

    // The reader as a host gets it: through the create callback.
    CreateRequest request{"IModelBuilder"};
    auto* reader = static_cast<gtm::IModelBuilder*>(gtm::plugin::createObject(&request));
    ASSERT_NE(reader, nullptr);

    gtm::host::RecordingSink complete;
    std::int32_t status = -1;
    ASSERT_TRUE(reader->buildModel(file, complete, status));
    const std::vector<std::string>& all = complete.calls();
    ASSERT_GE(all.size(), 12u);
    for (const char* kind : {"addZone(", "addFaceCellLink(", "addZonePair(", "setMaxZoneSize(", "addMarkedZone("}) {
        ASSERT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& c) { return c.rfind(kind, 0) == 0; }))
            << "the case makes no " << kind << " call";
    }

    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();
    const std::size_t hdf5ObjectsBefore = zelvor::openHdf5ObjectCount();
    for (std::size_t n = 1; n <= all.size(); ++n) {
        SCOPED_TRACE("the sink throws on call " + std::to_string(n) + ", " + all[n - 1]);
        cfftest::ThrowingSink sink(n, throwHostFailure);
        status = -1;
        try {
            reader->buildModel(file, sink, status);
            ADD_FAILURE() << "buildModel returned";
        } catch (const HostFailure& failure) {
            EXPECT_EQ(failure.call, n);
            EXPECT_EQ(failure.sink, &sink);
        } catch (...) {
            ADD_FAILURE() << "something other than the host's exception arrived";
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(sink.calls(), std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore);
        EXPECT_EQ(zelvor::openHdf5ObjectCount(), hdf5ObjectsBefore);
    }

    // The reader is unharmed and still registered.
    gtm::host::RecordingSink again;
    EXPECT_TRUE(reader->buildModel(file, again, status));
    EXPECT_EQ(again.calls(), all);
    EXPECT_EQ(gtm::plugin::destroyObject(reader), 0);
}

}  // namespace
