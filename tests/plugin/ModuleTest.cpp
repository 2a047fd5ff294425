/*
 * Loads the built plug-in module and checks it from outside in two ways. The first test goes
 * through PluginManager: it writes a case file, creates a builder, runs it into a recording sink
 * and ends with a shutdown. The ModuleExports tests look up the two exported functions themselves
 * and pass in captureRegister, which stores the callbacks in the global captured for the test body
 * to call.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "cff-location-model/host/PluginManager.h"
#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/plugin/MixingCase.h"
#include "tests/support/TempDir.h"

// The built module file, driven only through what a host sees: the two
// exported functions, the registered callbacks and IModelBuilder.

namespace {

using cfftest::kMixingCalls;
using cfftest::mixingCase;
using testing::ElementsAre;

TEST(PluginModule, BuildsAModelThroughTheHostInterfacesOnly) {
    const cfftest::TempDir dir;
    const std::string file = dir.file("mixing.h5");
    zelvor::writeCaseFile(file, mixingCase());
    // Taken after the case file is written, so the later comparison covers only what the builder
    // does.
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();

    gtm::host::PluginManager manager(CFF_PLUGIN_MODULE);
    ASSERT_EQ(manager.registrations().size(), 1u);
    const gtm::host::Registration& registration = manager.registrations()[0];
    EXPECT_EQ(registration.interfaceName, "IModelBuilder");
    EXPECT_EQ(registration.key, "CFF");
    EXPECT_EQ(registration.leadingValue, 1u);

    void* object = manager.createObject("IModelBuilder", "CFF", "IModelBuilder");
    ASSERT_NE(object, nullptr);
    // A cast from void* adjusts no address, so the module has to hand out the address of the
    // IModelBuilder part itself.
    auto* builder = static_cast<gtm::IModelBuilder*>(object);

    EXPECT_TRUE(builder->isSupportedFile(file));
    EXPECT_FALSE(builder->isSupportedFile(dir.file("mixing.H5")));

    gtm::host::RecordingSink sink;
    // Starting at 99 shows that buildModel sets the status to 0 itself.
    std::int32_t status = 99;
    EXPECT_TRUE(builder->buildModel(file, sink, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sink.calls(), kMixingCalls);

    std::string text = "left over";
    EXPECT_TRUE(builder->readModelSettings(file, text));
    EXPECT_EQ(text, mixingCase().settings[2].second);
    EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersBefore);

    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), 0);
    // The first call took the entry away, so the same address is now unknown and gives -1.
    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), -1);
    EXPECT_EQ(manager.createObject("IModelBuilder", "CFF", "imodelbuilder"), nullptr);

    // A reader still handed out at shutdown is ExitFunc's to delete.
    gtm::host::ModelBuilderPtr kept = manager.createModelBuilder();
    manager.shutdown();
    EXPECT_TRUE(manager.registrations().empty());
}

// ---- the exported functions, without the plug-in manager --------------------

struct Captured {
    int calls = 0;
    RegisterParams params{};
};
// Global because the register callback is a plain function pointer and the services here carry a
// null context.
Captured captured;
std::int32_t registerAnswer = 0;

std::int32_t captureRegister(void*, const char*, const char*, const RegisterParams* params) {
    ++captured.calls;
    // Copied, so that the callbacks can be used after the register call has returned.
    captured.params = *params;
    return registerAnswer;
}

class ModuleExports : public testing::Test {
protected:
    void SetUp() override {
        handle_ = ::dlopen(CFF_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        init_ = reinterpret_cast<PF_InitFunc>(::dlsym(handle_, "PF_initPlugin"));
        exit_ = reinterpret_cast<PF_ExitFunc>(::dlsym(handle_, "ExitFunc"));
        ASSERT_NE(init_, nullptr);
        ASSERT_NE(exit_, nullptr);
        captured = Captured{};
    }
    // Runs even when an assertion in SetUp has failed, hence the null checks. The exit function
    // must run before dlclose, since its code lies in the module.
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
    EXPECT_EQ(init_(&services_), exit_);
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
    EXPECT_EQ(captured.params.destroyObject(first), 0);

    EXPECT_EQ(exit_(), 0);
    // The second reader was never given back, so -1 here shows that the exit function also removed
    // its entry.
    EXPECT_EQ(captured.params.destroyObject(second), -1) << "ExitFunc left an entry behind";
}

}  // namespace
