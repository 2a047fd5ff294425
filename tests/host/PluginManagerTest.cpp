/*
 * Checks how PluginManager loads a plug-in, hands out its objects and shuts it down, using small
 * shared libraries whose paths come in as macros. A table of load failures is run first, each row
 * compared with the message of the PluginError it causes. The other tests share a fixture that
 * opens the fake plug-in itself before any manager does, so both use one mapping and one set of
 * counters. A test then acts through the manager and reads from those counters which callbacks
 * were reached.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "cff-location-model/host/PluginError.h"
#include "cff-location-model/host/PluginManager.h"
#include "tests/host/fakes/FakePluginState.h"
#include "tests/support/TempDir.h"

namespace {

using gtm::host::PluginManager;
using gtm::host::RegistrationPolicy;
using testing::ElementsAre;
using testing::StartsWith;

// The PluginError message of action, or a failure when it throws none.
std::string pluginErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const gtm::host::PluginError& error) {
        return error.what();
    }
    // Reached when action returned normally. The failure is not fatal, so the caller goes on with
    // an empty message. An exception of another type isn't caught here and fails the test by
    // itself.
    ADD_FAILURE() << "no PluginError";
    return {};
}

struct LoadFailure {
    const char* name;
    // A function, because the temporary directory exists only once the test runs, long after the
    // table is built.
    std::function<std::string(const cfftest::TempDir&)> makePath;
    RegistrationPolicy policy;
    std::string expected;  // after "<path>: "
    bool exact;            // false: the message only starts so (the loader's text follows)
};

// The rows follow the stages of loading: the file is absent, the loader rejects it, the entry
// point is missing, the entry point returns null, and the host turns the registration down. The
// last row loads the working fake, so the policy alone makes it fail.
const LoadFailure kLoadFailures[] = {
    {"MissingFile", [](const cfftest::TempDir& dir) { return dir.file("absent.so"); }, RegistrationPolicy::Accept,
     "no such file", true},
    {"TextFile",
     [](const cfftest::TempDir& dir) {
         const std::string path = dir.file("text.so");
         std::ofstream(path) << "this is not a shared library\n";
         return path;
     },
     RegistrationPolicy::Accept, "cannot be loaded: ", false},
    {"LibraryWithoutEntryPoint", [](const cfftest::TempDir&) { return std::string(CFF_FAKE_NO_ENTRY_POINT); },
     RegistrationPolicy::Accept, "is not a plug-in: no PF_initPlugin", true},
    {"EntryPointReturnsNull", [](const cfftest::TempDir&) { return std::string(CFF_FAKE_NULL_INIT); },
     RegistrationPolicy::Accept, "refused to initialise: PF_initPlugin returned null", true},
    {"RegistrationRefused", [](const cfftest::TempDir&) { return std::string(CFF_FAKE_PLUGIN); },
     RegistrationPolicy::Refuse, "refused to initialise: the host refused its registration", true},
};

// Test names and failure reports show the case's name, not its bytes.
void PrintTo(const LoadFailure& c, std::ostream* out) { *out << c.name; }

class PluginLoadFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(PluginLoadFailure, NamesTheFileAndTheReason) {
    const LoadFailure& c = GetParam();
    const cfftest::TempDir dir;
    const std::string path = c.makePath(dir);
    // The constructor does all the loading, so the error has to come from there.
    const std::string message = pluginErrorOf([&] { PluginManager manager(path, c.policy); });
    if (c.exact) {
        EXPECT_EQ(message, path + ": " + c.expected);
    } else {
        EXPECT_THAT(message, StartsWith(path + ": " + c.expected));
        // The 2 counts the ": " after the path. With a path of 10 characters and the 18 of "cannot
        // be loaded: ", the message must be longer than 30, so at least one character comes from
        // the loader.
        EXPECT_GT(message.size(), path.size() + 2 + c.expected.size()) << "the loader's reason is missing";
    }
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PluginLoadFailure, testing::ValuesIn(kLoadFailures),
                         [](const testing::TestParamInfo<LoadFailure>& param) { return param.param.name; });

// Keeps the fake plug-in mapped for the whole test, so that its counters can
// be read after the manager has closed it, and starts them from zero.
class FakePluginTest : public testing::Test {
protected:
    void SetUp() override {
        handle_ = ::dlopen(CFF_FAKE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        void* symbol = ::dlsym(handle_, "fakePluginState");
        ASSERT_NE(symbol, nullptr);
        // The counters live in the library's own static storage and may still hold an earlier
        // test's values if it stayed mapped. The reset has to come before a manager is made, since
        // PF_initPlugin fills the probes.
        state_ = reinterpret_cast<FakePluginStateFunc>(symbol)();
        *state_ = FakePluginState{};
    }
    // Runs even when SetUp failed, hence the null check. A manager local to the test body is
    // already destroyed by now.
    void TearDown() override {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    // A live view into the library's memory: each read sees the current counts, and it's valid
    // until TearDown closes the handle.
    const FakePluginState& state() const { return *state_; }

private:
    void* handle_ = nullptr;
    FakePluginState* state_ = nullptr;
};

TEST_F(FakePluginTest, KeepsCopiesOfWhatIsRegisteredAndRefusesNamelessRegistrations) {
    const PluginManager manager(CFF_FAKE_PLUGIN);
    // Null or empty interface name or key, and a missing record, are refused.
    EXPECT_THAT(state().probes, ElementsAre(-1, -1, -1, -1, -1, 0));

    // PF_initPlugin makes seven register calls. Five are refused, which leaves IOther and
    // IModelBuilder.
    ASSERT_EQ(manager.registrations().size(), 2u);
    const gtm::host::Registration* other = manager.find("IOther", "KEY");
    ASSERT_NE(other, nullptr);
    // The plug-in zeroed its record after the call: these are the host's copies.
    EXPECT_EQ(other->leadingValue, 0x0807060504030201u);
    EXPECT_NE(other->createObject, nullptr);
    // A null destroy callback doesn't stop a registration; it matters when destroyObject is
    // called.
    EXPECT_EQ(other->destroyObject, nullptr);

    const gtm::host::Registration* builder = manager.find("IModelBuilder", "CFF");
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->leadingValue, 1u);
    EXPECT_NE(builder->destroyObject, nullptr);
    // Keys are case-sensitive, and a key counts only together with its interface name: "CFF"
    // exists, but not under IOther.
    EXPECT_EQ(manager.find("IModelBuilder", "cff"), nullptr);
    EXPECT_EQ(manager.find("IOther", "CFF"), nullptr);
}

TEST_F(FakePluginTest, RefusedPluginIsNeverAskedToExit) {
    // The message is dropped; the helper is used to catch the expected error.
    pluginErrorOf([] { PluginManager manager(CFF_FAKE_PLUGIN, RegistrationPolicy::Refuse); });
    // The sixth probe is a valid registration, accepted under the default policy, and is now
    // refused too. The final registration fails the same way, so PF_initPlugin returns null and
    // the host gets no exit function to call.
    EXPECT_THAT(state().probes, ElementsAre(-1, -1, -1, -1, -1, -1));
    EXPECT_EQ(state().exitCalls, 0);
}

TEST_F(FakePluginTest, ModelBuilderGoesBackThroughTheDestroyCallback) {
    PluginManager manager(CFF_FAKE_PLUGIN);
    gtm::host::ModelBuilderPtr builder = manager.createModelBuilder();
    ASSERT_NE(builder, nullptr);
    // The fake answers true for "yes" alone, so this shows that the call reaches its builder.
    EXPECT_TRUE(builder->isSupportedFile("yes"));
    EXPECT_EQ(state().liveObjects, 1);

    builder.reset();
    EXPECT_EQ(state().destroyCalls, 1);
    EXPECT_EQ(state().liveObjects, 0);
}

TEST_F(FakePluginTest, CreateAndDestroyPassTheCallbacksResults) {
    PluginManager manager(CFF_FAKE_PLUGIN);
    // The third argument reaches the create callback as the type name. The fake returns null for
    // "Other", and the manager passes that on instead of throwing.
    EXPECT_EQ(manager.createObject("IModelBuilder", "CFF", "Other"), nullptr);
    void* object = manager.createObject("IModelBuilder", "CFF", "IModelBuilder");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), 0);
    // The object is already deleted. The fake looks the address up without following it, finds
    // nothing and returns -1, which the manager hands back unchanged.
    EXPECT_EQ(manager.destroyObject("IModelBuilder", "CFF", object), -1);
    EXPECT_EQ(state().liveObjects, 0);
}

TEST_F(FakePluginTest, UnknownRegistrationsAndMissingCallbacksAreErrors) {
    PluginManager manager(CFF_FAKE_PLUGIN);
    const std::string path = CFF_FAKE_PLUGIN;
    EXPECT_EQ(pluginErrorOf([&] { manager.createModelBuilder("OTHER"); }),
              path + ": the plug-in registered no \"IModelBuilder\" under key \"OTHER\"");
    // "KEY" is registered, but for IOther, so the lookup still fails.
    EXPECT_EQ(pluginErrorOf([&] { manager.destroyObject("IModelBuilder", "KEY", nullptr); }),
              path + ": the plug-in registered no \"IModelBuilder\" under key \"KEY\"");
    EXPECT_EQ(pluginErrorOf([&] { manager.destroyObject("IOther", "KEY", nullptr); }),
              path + ": the plug-in registered \"IOther\" without a destroy callback");
    // Each error is raised before a callback runs, so the null objects above never reach the
    // plug-in.
    EXPECT_EQ(state().destroyCalls, 0);
}

TEST_F(FakePluginTest, ShutdownCallsExitOnceAndLeavesNoWayIntoThePlugin) {
    PluginManager manager(CFF_FAKE_PLUGIN);
    // Kept alive across shutdown on purpose, to see what its deleter does afterwards.
    gtm::host::ModelBuilderPtr builder = manager.createModelBuilder();
    manager.shutdown();
    EXPECT_EQ(state().exitCalls, 1);
    EXPECT_EQ(state().liveObjects, 0) << "ExitFunc deletes what is still handed out";
    EXPECT_TRUE(manager.registrations().empty());

    // ExitFunc has deleted the object: handing it back would delete it twice.
    builder.reset();
    EXPECT_EQ(state().destroyCalls, 0);

    // A second shutdown does nothing, so the exit count stays at 1.
    manager.shutdown();
    EXPECT_EQ(state().exitCalls, 1);
    EXPECT_EQ(pluginErrorOf([&] { manager.createModelBuilder(); }),
              std::string(CFF_FAKE_PLUGIN) + ": the plug-in has been shut down");
}

TEST_F(FakePluginTest, BuilderMayOutliveItsManager) {
    gtm::host::ModelBuilderPtr builder;
    {
        // The manager's destructor shuts the plug-in down at the end of this block, while builder
        // still holds its pointer.
        PluginManager manager(CFF_FAKE_PLUGIN);
        builder = manager.createModelBuilder();
    }
    EXPECT_EQ(state().exitCalls, 1);
    // ExitFunc has deleted the object, so the deleter must notice the shutdown and leave the
    // destroy callback alone.
    builder.reset();
    EXPECT_EQ(state().destroyCalls, 0);
}

}  // namespace
