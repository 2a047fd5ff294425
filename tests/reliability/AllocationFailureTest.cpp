// Makes the 1st, 2nd, 3rd, ... C++ allocation of an operation fail in turn,
// until the operation runs through without a failure, and checks after each
// failed attempt that only std::bad_alloc left it and that nothing stayed
// behind. libhdf5 allocates with malloc, which is not replaced, so only the
// C++ side of our CFF library, the reader, the plug-in shell and the sink
// see failing allocations.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cfflib/hdf/Hdf5Diagnostics.h"
#include "cfflib/writer/writeCaseFile.h"
#include "plugin/ObjectRegistry.h"
#include "plugin/PluginShell.h"
#include "reader/CommonFileReader.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"

namespace {

using cfftest::FailingAllocations;
using Registry = std::set<gtm::IModelBuilder*>;

// What left an attempt: nothing, std::bad_alloc, or something else (named).
std::string describe(const std::exception_ptr& error) {
    if (!error) {
        return "nothing";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "std::bad_alloc";
    } catch (const std::exception& other) {
        return std::string(typeid(other).name()) + ": " + other.what();
    } catch (...) {
        return "a non-standard exception";
    }
}

// One attempt in which the armed allocation failed.
struct FailedAttempt {
    std::size_t nth;         // the allocation that failed
    std::string left;        // what left the operation
    std::size_t liveBefore;  // C++ allocations held before the attempt
    std::size_t liveAfter;   // and once cleanup ran
};

// Runs operation with the nth allocation failing, n = 1, 2, ..., until an
// attempt runs without the failure happening; returns that n. After each
// attempt in which it happened, cleanup releases what the operation's caller
// owns, the allocations still held are counted before the test itself
// allocates anything, and check looks at the attempt.
// Templates rather than std::function, which could allocate while the
// caller's count of live allocations stands.
template <typename Operation, typename Cleanup, typename Check>
std::size_t failEachAllocationInTurn(Operation operation, Cleanup cleanup, Check check) {
    for (std::size_t nth = 1;; ++nth) {
        std::exception_ptr error;
        const std::size_t liveBefore = FailingAllocations::live();
        FailingAllocations::failNth(nth);
        try {
            operation();
        } catch (...) {
            error = std::current_exception();
        }
        const bool failed = FailingAllocations::failed();
        FailingAllocations::disarm();
        if (!failed) {
            EXPECT_EQ(describe(error), "nothing") << "the attempt without a failing allocation";
            return nth;
        }
        cleanup();
        const std::size_t liveAfter = FailingAllocations::live();
        FailedAttempt attempt{nth, describe(error), liveBefore, liveAfter};
        error = nullptr;
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failed");
        check(attempt);
    }
}

// GoogleTest keeps the buffer of its trace stack once a trace was pushed; let
// it exist before a test counts allocations.
void warmUpGoogleTest() { SCOPED_TRACE("warm-up"); }

Registry registryContents() {
    const Registry* registry = gtm::plugin::ObjectRegistry::existing();
    return registry == nullptr ? Registry{} : *registry;
}

CreateRequest modelBuilderRequest{"IModelBuilder"};

// The first create of the process also creates the registry: a failure there
// must leave the registry absent (or, once it exists, empty) and nothing
// allocated but the registry itself.
TEST(CreateCallbackUnderFailingAllocations, FirstCreateOfTheProcess) {
    if (gtm::plugin::ObjectRegistry::existing() != nullptr) {
        GTEST_SKIP() << "the registry already exists in this process (run this test alone)";
    }
    std::vector<std::pair<bool, std::size_t>> afterEachFailure;  // registry exists, allocations held
    afterEachFailure.reserve(256);
    warmUpGoogleTest();
    const std::size_t liveAtStart = FailingAllocations::live();
    void* created = nullptr;
    const std::size_t attempts = failEachAllocationInTurn(
        [&] { created = gtm::plugin::createObject(&modelBuilderRequest); }, [] {},
        [&](const FailedAttempt& attempt) {
            EXPECT_EQ(attempt.left, "std::bad_alloc");
            EXPECT_EQ(created, nullptr);
            EXPECT_TRUE(registryContents().empty());
            afterEachFailure.emplace_back(gtm::plugin::ObjectRegistry::existing() != nullptr, attempt.liveAfter);
        });
    EXPECT_GT(attempts, 1u) << "creating a reader allocates";
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(registryContents(), Registry{static_cast<gtm::IModelBuilder*>(created)});
    EXPECT_EQ(gtm::plugin::destroyObject(created), 0);

    // What the registry holds while empty is all that may stay.
    const std::size_t withEmptyRegistry = FailingAllocations::live();
    for (std::size_t i = 0; i < afterEachFailure.size(); ++i) {
        SCOPED_TRACE("allocation " + std::to_string(i + 1) + " failed");
        EXPECT_EQ(afterEachFailure[i].second, afterEachFailure[i].first ? withEmptyRegistry : liveAtStart);
    }
}

// With readers handed out, a failing create keeps exactly those readers
// registered, keeps nothing else, and the next create works.
TEST(CreateCallbackUnderFailingAllocations, WithReadersHandedOut) {
    void* first = gtm::plugin::createObject(&modelBuilderRequest);
    void* second = gtm::plugin::createObject(&modelBuilderRequest);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const Registry handedOut = registryContents();
    ASSERT_EQ(handedOut.size(), 2u);
    warmUpGoogleTest();
    const std::size_t liveBefore = FailingAllocations::live();

    void* created = nullptr;
    failEachAllocationInTurn([&] { created = gtm::plugin::createObject(&modelBuilderRequest); }, [] {},
                             [&](const FailedAttempt& attempt) {
                                 EXPECT_EQ(attempt.left, "std::bad_alloc");
                                 EXPECT_EQ(created, nullptr);
                                 EXPECT_EQ(attempt.liveAfter, attempt.liveBefore);
                                 EXPECT_EQ(registryContents(), handedOut);

                                 const std::size_t liveBeforeNext = FailingAllocations::live();
                                 void* next = gtm::plugin::createObject(&modelBuilderRequest);
                                 ASSERT_NE(next, nullptr);
                                 {
                                     Registry withNext = handedOut;
                                     withNext.insert(static_cast<gtm::IModelBuilder*>(next));
                                     EXPECT_EQ(registryContents(), withNext);
                                 }
                                 EXPECT_EQ(gtm::plugin::destroyObject(next), 0);
                                 EXPECT_EQ(FailingAllocations::live(), liveBeforeNext);
                             });
    ASSERT_NE(created, nullptr);
    {
        Registry all = handedOut;
        all.insert(static_cast<gtm::IModelBuilder*>(created));
        EXPECT_EQ(registryContents(), all);
    }

    EXPECT_EQ(gtm::plugin::exitPlugin(), 0);
    EXPECT_TRUE(registryContents().empty());
    EXPECT_EQ(FailingAllocations::live(), liveBefore - 4) << "exit deletes the readers and their entries";
}

class ReaderUnderFailingAllocations : public ::testing::Test {
protected:
    void SetUp() override {
        zelvor::writeCaseFile(file_, cfftest::smallCase());

        // One run without failures: it sets up whatever is made once per
        // process, and gives the calls every later complete run must repeat.
        std::int32_t status = -1;
        ASSERT_TRUE(reader_.buildModel(file_, reference_, status));
        ASSERT_GT(reference_.calls().size(), 10u);
        std::string text;
        ASSERT_TRUE(reader_.readModelSettings(file_, text));
    }

    // Fails each allocation of operation in turn; after each failure only
    // std::bad_alloc may have left, release frees what the caller holds, and
    // then no provider, no HDF5 object and no C++ allocation may be left of
    // the attempt.
    template <typename Operation, typename Release>
    std::size_t failEachAllocationOfTheReader(Operation operation, Release release) {
        // Counted at the start of each attempt, so that a fault shows at the
        // attempt that causes it and not at every later one.
        std::size_t providersAtStart = 0;
        std::size_t hdf5ObjectsAtStart = 0;
        std::size_t providersAfter = 0;
        std::size_t hdf5ObjectsAfter = 0;
        return failEachAllocationInTurn(
            [&] {
                providersAtStart = zelvor::CffFileProvider::liveCount();
                hdf5ObjectsAtStart = zelvor::openHdf5ObjectCount();
                operation();
            },
            [&] {
                providersAfter = zelvor::CffFileProvider::liveCount();
                hdf5ObjectsAfter = zelvor::openHdf5ObjectCount();
                release();
            },
            [&](const FailedAttempt& attempt) {
                EXPECT_EQ(attempt.left, "std::bad_alloc");
                EXPECT_EQ(providersAfter, providersAtStart);
                EXPECT_EQ(hdf5ObjectsAfter, hdf5ObjectsAtStart);
                EXPECT_EQ(attempt.liveAfter, attempt.liveBefore);
            });
    }

    cfftest::TempDir dir_;
    const std::string file_ = dir_.file("small.h5");
    gtm::import::CommonFileReader reader_;
    gtm::host::RecordingSink reference_;
};

TEST_F(ReaderUnderFailingAllocations, BuildModelLeavesOnlyBadAllocAndNothingBehind) {
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();
    const std::size_t hdf5ObjectsBefore = zelvor::openHdf5ObjectCount();
    warmUpGoogleTest();
    const std::size_t liveBefore = FailingAllocations::live();
    std::optional<gtm::host::RecordingSink> sink;
    std::int32_t status = -1;
    bool result = false;

    const std::size_t attempts = failEachAllocationOfTheReader(
        [&] {
            sink.emplace();
            status = -1;
            result = reader_.buildModel(file_, *sink, status);
        },
        [&] {
            EXPECT_EQ(status, 0);
            sink.reset();
        });
    EXPECT_GT(attempts, reference_.calls().size()) << "every recorded call allocates";
    ASSERT_TRUE(sink.has_value());
    EXPECT_TRUE(result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sink->calls(), reference_.calls());
    sink.reset();
    EXPECT_EQ(FailingAllocations::live(), liveBefore);
    EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore);
    EXPECT_EQ(zelvor::openHdf5ObjectCount(), hdf5ObjectsBefore);
}

TEST_F(ReaderUnderFailingAllocations, ReadModelSettingsLeavesOnlyBadAllocAndNothingBehind) {
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();
    const std::size_t hdf5ObjectsBefore = zelvor::openHdf5ObjectCount();
    warmUpGoogleTest();
    const std::size_t liveBefore = FailingAllocations::live();
    std::optional<std::string> text;
    bool found = false;

    failEachAllocationOfTheReader(
        [&] {
            text.emplace();
            found = reader_.readModelSettings(file_, *text);
        },
        [&] { text.reset(); });
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(found);
    EXPECT_EQ(*text, cfftest::kLocationModelText);
    text.reset();
    EXPECT_EQ(FailingAllocations::live(), liveBefore);
    EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore);
    EXPECT_EQ(zelvor::openHdf5ObjectCount(), hdf5ObjectsBefore);
}

}  // namespace
