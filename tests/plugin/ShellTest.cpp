/*
 * Tests the plug-in shell inside the test process, without loading a module: creating and
 * destroying readers, exiting and registering with a host. Created objects are entered in
 * ObjectRegistry, destroyObject takes them out again, and exitPlugin deletes what remains. Because
 * that registry is shared by the whole process, the fixtures derive from ShellTest, whose TearDown
 * empties it. The registration tests pass initPlugin a services table with recordingRegister,
 * which logs into registerCalls and answers with registerResult.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "plugin/ObjectRegistry.h"
#include "plugin/PluginShell.h"
#include "reader/CommonFileReader.h"

namespace {

namespace shell = gtm::plugin;
using gtm::IModelBuilder;
using gtm::plugin::ObjectRegistry;
using testing::ElementsAre;

// Asks existing() instead of instance(), so that counting does not create the registry; no
// registry counts as 0.
std::size_t registeredCount() {
    const auto* registry = ObjectRegistry::existing();
    return registry == nullptr ? 0 : registry->size();
}

// The address serves only as a lookup key, so this also works for an object that has been deleted.
bool isRegistered(void* object) {
    const auto* registry = ObjectRegistry::existing();
    return registry != nullptr && registry->count(static_cast<IModelBuilder*>(object)) == 1;
}

void* createNamed(const char* typeName) {
    CreateRequest request{typeName};
    return shell::createObject(&request);
}

// The registry is process-wide: every test leaves it empty, whatever it did.
class ShellTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(shell::exitPlugin(), 0);
        EXPECT_EQ(registeredCount(), 0u);
    }
};

// ---- create requests ----------------------------------------------------

struct CreateCase {
    const char* name;
    // When set, a null pointer is passed instead of a request and typeName plays no part.
    bool nullRequest;
    const char* typeName;
    bool creates;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const CreateCase& c, std::ostream* out) { *out << c.name; }

// The refused names each differ a little from the exact one, in case, by a blank or by a missing
// last letter, so a trimming, case-blind or prefix comparison would be caught. The name field
// becomes part of the test name and so must be unique and free of blanks.
const CreateCase kCreateCases[] = {
    {"Exact", false, "IModelBuilder", true},
    {"LowerCase", false, "imodelbuilder", false},
    {"TrailingBlank", false, "IModelBuilder ", false},
    {"LeadingBlank", false, " IModelBuilder", false},
    {"Prefix", false, "IModelBuilde", false},
    {"Empty", false, "", false},
    {"NullName", false, nullptr, false},
    {"NullRequest", true, nullptr, false},
};

class CreateRequestTest : public ShellTest, public testing::WithParamInterface<CreateCase> {};

TEST_P(CreateRequestTest, OnlyTheExactInterfaceNameCreatesAReader) {
    const CreateCase& c = GetParam();
    CreateRequest request{c.typeName};
    void* object = shell::createObject(c.nullRequest ? nullptr : &request);
    // A refusal must leave no trace. The count can be compared with 0 because the TearDown of
    // earlier tests emptied the registry.
    if (!c.creates) {
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(registeredCount(), 0u) << "a refused request registered something";
        return;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(isRegistered(object));
    EXPECT_EQ(registeredCount(), 1u);
    // The pointer is the object's IModelBuilder address, and the object is the CFF reader.
    auto* builder = static_cast<IModelBuilder*>(object);
    EXPECT_NE(dynamic_cast<gtm::import::CommonFileReader*>(builder), nullptr);
    EXPECT_TRUE(builder->isSupportedFile("case.h5"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateRequestTest, testing::ValuesIn(kCreateCases),
                         [](const testing::TestParamInfo<CreateCase>& param) { return param.param.name; });

TEST_F(ShellTest, RegistryComesIntoBeingWithTheFirstMatchingRequest) {
    // Can only be checked while the process has no registry yet. Any earlier test that created a
    // reader rules that out, so the outcome depends on the test order and the test skips itself.
    if (ObjectRegistry::existing() != nullptr) {
        GTEST_SKIP() << "an earlier test in this process created the registry";
    }
    // Lives on the stack and was never registered. The shell must answer -1 and leave it alone, as
    // deleting it would be undefined behaviour.
    gtm::import::CommonFileReader notHandedOut;
    EXPECT_EQ(shell::destroyObject(&notHandedOut), -1);
    EXPECT_EQ(shell::exitPlugin(), 0);
    EXPECT_EQ(createNamed("imodelbuilder"), nullptr);
    EXPECT_EQ(ObjectRegistry::existing(), nullptr) << "a refused request created the registry";

    void* object = createNamed("IModelBuilder");
    ASSERT_NE(ObjectRegistry::existing(), nullptr);
    EXPECT_TRUE(isRegistered(object));
}

// ---- destroy --------------------------------------------------------------

TEST_F(ShellTest, TwoReadersAreIndependent) {
    void* first = createNamed("IModelBuilder");
    void* second = createNamed("IModelBuilder");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(registeredCount(), 2u);

    EXPECT_EQ(shell::destroyObject(first), 0);
    EXPECT_FALSE(isRegistered(first));
    EXPECT_TRUE(isRegistered(second));
    // Using the second reader after the first is gone shows that the two share nothing that went
    // with it.
    EXPECT_TRUE(static_cast<IModelBuilder*>(second)->isSupportedFile("a.cas.h5"));
}

TEST_F(ShellTest, DestroyTakesBackOnlyWhatIsStillHandedOut) {
    void* object = createNamed("IModelBuilder");
    gtm::import::CommonFileReader notHandedOut;

    // Three kinds of pointer give -1: null, an object the shell did not create and, further down,
    // one already destroyed. None of them may disturb the entry of the real reader.
    EXPECT_EQ(shell::destroyObject(nullptr), -1);
    EXPECT_EQ(shell::destroyObject(&notHandedOut), -1);
    EXPECT_TRUE(isRegistered(object));

    EXPECT_EQ(shell::destroyObject(object), 0);
    EXPECT_EQ(shell::destroyObject(object), -1);
    EXPECT_EQ(registeredCount(), 0u);
}

// Records its own destruction, to show how the shell deletes what it holds.
class CountingBuilder final : public IModelBuilder {
public:
    // Keeps a reference, so the vector must outlive the builder. The tests declare the vector
    // first and have the shell delete the builders before it goes out of scope.
    explicit CountingBuilder(std::vector<const void*>& destroyed) : destroyed_(destroyed) {}
    ~CountingBuilder() override { destroyed_.push_back(this); }
    bool buildModel(const std::string&, gtm::IModelSink&, std::int32_t&) override { return false; }
    bool readModelSettings(const std::string&, std::string&) override { return false; }
    bool isSupportedFile(const std::string&) override { return false; }

private:
    std::vector<const void*>& destroyed_;
};

TEST_F(ShellTest, DestroyDeletesThroughTheVirtualDestructor) {
    std::vector<const void*> destroyed;
    auto* builder = new CountingBuilder(destroyed);
    // Entered directly, since createObject only makes the real reader. The registry then owns the
    // builder, and the test must not delete it.
    ObjectRegistry::instance().insert(builder);
    EXPECT_EQ(shell::destroyObject(builder), 0);
    // One entry with this address means the derived destructor ran exactly once, though the shell
    // knows only the base type.
    EXPECT_THAT(destroyed, ElementsAre(builder));
}

// ---- exit -----------------------------------------------------------------

TEST_F(ShellTest, ExitDeletesEveryRegisteredObjectInAscendingAddressOrder) {
    std::vector<const void*> destroyed;
    std::vector<const void*> created;
    for (int i = 0; i < 3; ++i) {
        auto* builder = new CountingBuilder(destroyed);
        ObjectRegistry::instance().insert(builder);
        created.push_back(builder);
    }
    // The heap need not give rising addresses, so creation order may differ from address order.
    // Sorting gives the order in which exit is expected to delete.
    std::sort(created.begin(), created.end());
    EXPECT_EQ(shell::exitPlugin(), 0);
    EXPECT_EQ(destroyed, created);
    EXPECT_EQ(registeredCount(), 0u);
}

struct ExitCase {
    const char* name;
    int creates;
    // Must not exceed creates, because the test uses it to index the created objects.
    int destroys;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

const ExitCase kExitCases[] = {
    {"NoneCreated", 0, 0},
    {"AllDestroyed", 2, 2},
    {"ThreeCreatedOneDestroyed", 3, 1},
};

class ExitTest : public ShellTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, LeavesNothingToDeleteTwice) {
    const ExitCase& c = GetParam();
    std::vector<void*> objects;
    for (int i = 0; i < c.creates; ++i) {
        objects.push_back(createNamed("IModelBuilder"));
    }
    for (int i = 0; i < c.destroys; ++i) {
        ASSERT_EQ(shell::destroyObject(objects[static_cast<std::size_t>(i)]), 0);
    }
    // For three created and one destroyed, two entries are left for the exit to delete.
    ASSERT_EQ(registeredCount(), static_cast<std::size_t>(c.creates - c.destroys));

    EXPECT_EQ(shell::exitPlugin(), 0);
    EXPECT_EQ(registeredCount(), 0u);
    // A host that calls in after ExitFunc finds nothing: no object is deleted twice.
    for (void* object : objects) {
        EXPECT_EQ(shell::destroyObject(object), -1);
    }
    EXPECT_EQ(shell::exitPlugin(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitTest, testing::ValuesIn(kExitCases),
                         [](const testing::TestParamInfo<ExitCase>& param) { return param.param.name; });

// ---- registration -----------------------------------------------------------

// What one call of the host's register function received.
struct RegisterCall {
    void* context = nullptr;
    std::string interfaceName;
    // The raw pointer is kept beside the text so that a test can compare addresses and read the
    // characters later.
    const char* key = nullptr;
    std::string keyText;
    // A byte image of the structure, for checking its layout apart from its field names.
    std::array<unsigned char, sizeof(RegisterParams)> bytes{};
    RegisterParams params{};
};

// The register function gets no pointer to the test, so its log and its answer are globals. SetUp
// clears the log only; a test that expects a call sets registerResult itself.
std::vector<RegisterCall> registerCalls;
std::int32_t registerResult = 0;

std::int32_t recordingRegister(void* context, const char* interfaceName, const char* key,
                               const RegisterParams* params) {
    RegisterCall call;
    call.context = context;
    call.interfaceName = interfaceName;
    call.key = key;
    call.keyText = key;
    std::memcpy(call.bytes.data(), params, sizeof(RegisterParams));
    // params belongs to the caller, so the structure is stored by value, as the log is read after
    // the call has ended.
    call.params = *params;
    registerCalls.push_back(call);
    return registerResult;
}

class RegistrationTest : public ShellTest {
protected:
    void SetUp() override { registerCalls.clear(); }

    // Only the addresses of these two matter: they differ, so passing the data pointer as context
    // would be noticed.
    int hostContext_ = 0;
    int hostData_ = 0;
    const PluginServices services_{&hostContext_, &hostData_, &recordingRegister};
};

TEST_F(RegistrationTest, RegistersTheReaderOnceWithTheHostsContext) {
    registerResult = 0;
    ASSERT_NE(shell::initPlugin(&services_), nullptr);
    ASSERT_EQ(registerCalls.size(), 1u);
    const RegisterCall& call = registerCalls[0];
    EXPECT_EQ(call.context, &hostContext_);
    EXPECT_EQ(call.interfaceName, "IModelBuilder");
    EXPECT_EQ(call.keyText, "CFF");
    // The leading value is a little-endian 64-bit 1, followed by the two callbacks.
    EXPECT_THAT(std::vector<unsigned char>(call.bytes.begin(), call.bytes.begin() + 8),
                ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    // Comparing addresses shows that the host gets the shell's own functions, not wrappers around
    // them.
    EXPECT_EQ(call.params.createObject, &shell::createObject);
    EXPECT_EQ(call.params.destroyObject, &shell::destroyObject);
}

TEST_F(RegistrationTest, KeyCharactersStayValidAfterRegistration) {
    registerResult = 0;
    shell::initPlugin(&services_);
    shell::initPlugin(&services_);
    ASSERT_EQ(registerCalls.size(), 2u);
    // The host may keep the pointer instead of a copy.
    EXPECT_EQ(registerCalls[0].key, registerCalls[1].key);
    EXPECT_STREQ(registerCalls[0].key, "CFF");
}

struct RegisterResultCase {
    const char* name;
    std::int32_t result;
    bool accepted;
};

void PrintTo(const RegisterResultCase& c, std::ostream* out) { *out << c.name; }

// Only the sign decides: 5 is accepted like 0, and both ends of the negative range are refused.
const RegisterResultCase kRegisterResults[] = {
    {"Zero", 0, true},
    {"Positive", 5, true},
    {"MinusOne", -1, false},
    {"MostNegative", INT32_MIN, false},
};

class RegisterResultTest : public RegistrationTest, public testing::WithParamInterface<RegisterResultCase> {};

TEST_P(RegisterResultTest, NegativeMeansRefused) {
    registerResult = GetParam().result;
    const PF_ExitFunc exit = shell::initPlugin(&services_);
    // A refusal is not retried, so there is one call in either case.
    EXPECT_EQ(registerCalls.size(), 1u);
    if (GetParam().accepted) {
        EXPECT_EQ(exit, &shell::exitPlugin);
    } else {
        EXPECT_EQ(exit, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterResultTest, testing::ValuesIn(kRegisterResults),
                         [](const testing::TestParamInfo<RegisterResultCase>& param) { return param.param.name; });

// Both a null table and a table without a register function must be turned down before anything is
// called, which the empty log confirms.
TEST_F(RegistrationTest, UnusableServicesAreRefusedWithoutACall) {
    const PluginServices noRegisterFunction{&hostContext_, &hostData_, nullptr};
    EXPECT_EQ(shell::initPlugin(nullptr), nullptr);
    EXPECT_EQ(shell::initPlugin(&noRegisterFunction), nullptr);
    EXPECT_TRUE(registerCalls.empty());
}

}  // namespace
