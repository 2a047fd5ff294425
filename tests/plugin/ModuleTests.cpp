/*
 * Checks the built plug-in module end to end, with its own case description and expected call log.
 * A case file is written from mixingCase, read back by a builder that PluginManager got from the
 * module, and the recorded sink calls are compared with kMixingCalls. The ModuleExports tests
 * leave the manager out: they open the module with dlopen, hand it a services table and call the
 * callbacks it registers. Those tests share the globals captured and registerAnswer.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cff/CffFileProvider.h"
#include "cfflib/writeCaseFile.h"
#include "host/PluginManager.h"
#include "host/RecordingSink.h"
#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "tests/support/TempDir.h"
#include "tests/support/at.h"

// The built module file, driven only through what a host sees: the two
// exported functions, the registered callbacks and IModelBuilder.

namespace {

using testing::ElementsAre;
using cfftest::at;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

// Sets only the info slots for partner and reported value; a caller that needs another slot, such
// as Excluded, sets it on the returned zone.
zelvor::CaseFaceZone faceZone(std::int32_t id, std::string name, std::string type, std::int32_t partner,
                              std::int32_t value, std::uint64_t size, std::vector<std::int32_t> cells0,
                              std::vector<std::int32_t> cells1) {
    zelvor::CaseFaceZone zone;
    zone.id = id;
    zone.name = std::move(name);
    zone.type = std::move(type);
    at(zone.info, CffFaceZoneInfoType::PartnerZone) = partner;
    at(zone.info, CffFaceZoneInfoType::ReportedValue) = value;
    at(zone.size, CffZoneSizeType::ElementCount) = size;
    zone.cells0 = std::move(cells0);
    zone.cells1 = std::move(cells1);
    return zone;
}

zelvor::CaseCellZone cellZone(std::int32_t id, std::string name, std::uint64_t size) {
    zelvor::CaseCellZone zone;
    zone.id = id;
    zone.name = name;
    // Name and type get the same text. The copy into name has to come first, because this move may
    // leave the parameter empty.
    zone.type = std::move(name);
    at(zone.size, CffZoneSizeType::ElementCount) = size;
    return zone;
}

// A small mixing case: an inlet paired with a periodic zone whose name and
// type come only from the thread settings, an excluded face zone that still
// has links, two cell zones, and marked zones from both settings scans.
zelvor::CaseDescription mixingCase() {
    zelvor::CaseDescription description;
    description.faceZones.push_back(faceZone(3, "inlet", "velocity-inlet", 8, 0, 7, {5}, {}));
    // Empty name and type here are filled from the "Thread Variables" entry for 8, which is why
    // the log shows side-b and periodic.
    description.faceZones.push_back(faceZone(8, "", "", 3, 2, 4, {5}, {6}));
    zelvor::CaseFaceZone hidden = faceZone(10, "hidden", "wall", 0, 0, 40, {6}, {});
    // The zone keeps its cell 6, so a link for zone 10 is still expected although the zone itself
    // is not reported.
    at(hidden.info, CffFaceZoneInfoType::Excluded) = 1;
    description.faceZones.push_back(hidden);
    description.cellZones.push_back(cellZone(5, "fluid", 12));
    description.cellZones.push_back(cellZone(6, "solid", 3));
    // The 9 in the second string and the 6, 5 and 7 in its nested list become the marked zones,
    // expected in ascending order as 5, 6, 7, 9. The explicit length 17 takes in the closing zero
    // byte of the third literal, which a plain string constructor would drop.
    description.settings = {
        {"Thread Variables", "(39 (8 periodic side-b))"},
        {"Tavorin Variables", "(x 69 ((a b 9)) (mesh/dual-cell-zones ((a 6 5) (b 7))))"},
        {"Location Model", std::string("origin 0 0 0\n\xC3\xA9\n", 17)},
    };
    return description;
}

// Compared element by element, so a missing, repeated or reordered call fails. The pair of 8 and 3
// appears once, between the links of zone 3 and those of zone 8, and the maximum is 12 from zone
// 5, not 40 from the excluded zone.
const std::vector<std::string> kMixingCalls = {
    "addZone(3, inlet, 1, velocity-inlet, 0)",
    "addZone(8, side-b, 1, periodic, 2)",
    "addZone(5, fluid, 2, fluid, -1)",
    "addZone(6, solid, 2, solid, -1)",
    "addFaceCellLink(5, 3, 0)",
    "addZonePair(8, 3, true)",
    "addFaceCellLink(5, 8, 0)",
    "addFaceCellLink(6, 8, 1)",
    "addFaceCellLink(6, 10, 0)",
    "setMaxZoneSize(12)",
    "addMarkedZone(5)",
    "addMarkedZone(6)",
    "addMarkedZone(7)",
    "addMarkedZone(9)",
};

TEST(PluginModule, BuildsAModelThroughTheHostInterfacesOnly) {
    const cfftest::TempDir dir;
    const std::string file = dir.file("mixing.h5");
    zelvor::writeCaseFile(file, mixingCase());
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();

    gtm::host::PluginManager manager(CFF_PLUGIN_MODULE);
    // An assertion rather than an expectation, because the next line indexes the first
    // registration.
    ASSERT_EQ(manager.registrations().size(), 1u);
    const gtm::host::Registration& registration = manager.registrations()[0];
    EXPECT_EQ(registration.interfaceName, "IModelBuilder");
    EXPECT_EQ(registration.key, "CFF");
    EXPECT_EQ(registration.leadingValue, 1u);

    void* object = manager.createObject("IModelBuilder", "CFF", "IModelBuilder");
    ASSERT_NE(object, nullptr);
    auto* builder = static_cast<gtm::IModelBuilder*>(object);

    EXPECT_TRUE(builder->isSupportedFile(file));
    // The extension is matched by case: .H5 is refused where .h5 is accepted.
    EXPECT_FALSE(builder->isSupportedFile(dir.file("mixing.H5")));

    gtm::host::RecordingSink sink;
    // A value the build must overwrite; left at 0, a build that never set the status would pass.
    std::int32_t status = 99;
    EXPECT_TRUE(builder->buildModel(file, sink, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sink.calls(), kMixingCalls);

    // Old text has to be replaced, not appended to, for the comparison with the third setting to
    // hold.
    std::string text = "left over";
    EXPECT_TRUE(builder->readModelSettings(file, text));
    EXPECT_EQ(text, mixingCase().settings[2].second);
    EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore);

    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), 0);
    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), -1);
    // The last argument is the requested type name, and it must match in case as well.
    EXPECT_EQ(manager.createObject("IModelBuilder", "CFF", "imodelbuilder"), nullptr);

    // A reader still handed out at shutdown is ExitFunc's to delete.
    gtm::host::ModelBuilderPtr kept = manager.createModelBuilder();
    // The pointer kept is still held here and is released only at the end of the test, before
    // manager, because it was declared later.
    manager.shutdown();
    EXPECT_TRUE(manager.registrations().empty());
}

// ---- the exported functions, without the plug-in manager --------------------

struct Captured {
    int calls = 0;
    RegisterParams params{};
};
Captured captured;
std::int32_t registerAnswer = 0;

// Stands in for the host's register function: it counts the call, keeps a copy of the callbacks
// and answers with whatever the test put in registerAnswer.
std::int32_t captureRegister(void*, const char*, const char*, const RegisterParams* params) {
    ++captured.calls;
    captured.params = *params;
    return registerAnswer;
}

class ModuleExports : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the module's functions at load time, so an unresolved one fails here
        // with a dlerror text. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
        handle_ = ::dlopen(CFF_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        init_ = reinterpret_cast<PF_InitFunc>(::dlsym(handle_, "PF_initPlugin"));
        exit_ = reinterpret_cast<PF_ExitFunc>(::dlsym(handle_, "ExitFunc"));
        ASSERT_NE(init_, nullptr);
        ASSERT_NE(exit_, nullptr);
        // Clears the count and callbacks of the previous test. registerAnswer is not reset, so
        // each test sets it before calling init_.
        captured = Captured{};
    }
    // Exit comes first and dlclose last, since exit_ points into the module. After a test that
    // already called exit_, this is a second call and must also give 0.
    void TearDown() override {
        if (exit_ != nullptr) {
            EXPECT_EQ(exit_(), 0);
        }
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    void* handle_ = nullptr;
    PF_InitFunc init_ = nullptr;
    PF_ExitFunc exit_ = nullptr;
    const PluginServices services_{nullptr, nullptr, &captureRegister};
};

TEST_F(ModuleExports, EntryPointHandsOutTheExportedExitFunction) {
    registerAnswer = 0;
    // The returned pointer must be the very function that dlsym found under the name ExitFunc.
    EXPECT_EQ(init_(&services_), exit_);
    // A negative answer means the host refused, and the module then returns no exit function. The
    // host was still called, so the count reaches 2.
    registerAnswer = -1;
    EXPECT_EQ(init_(&services_), nullptr);
    EXPECT_EQ(captured.calls, 2);
    EXPECT_EQ(init_(nullptr), nullptr);
}

TEST_F(ModuleExports, ExitFunctionDeletesWhatTheHostKept) {
    registerAnswer = 0;
    ASSERT_NE(init_(&services_), nullptr);
    CreateRequest request{"IModelBuilder"};
    void* first = captured.params.createObject(&request);
    void* second = captured.params.createObject(&request);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One reader is given back and one is kept, so the exit below has exactly one left to delete.
    EXPECT_EQ(captured.params.destroyObject(first), 0);

    EXPECT_EQ(exit_(), 0);
    EXPECT_EQ(captured.params.destroyObject(second), -1) << "ExitFunc left an entry behind";
}

}  // namespace
