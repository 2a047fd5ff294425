/*
 * Acts as a small plug-in that counts what its host does. PF_initPlugin tries several
 * registrations, stores their results and returns ExitFunc if the last one is accepted. Builders
 * made by create are tracked in a set until destroy or ExitFunc deletes them, and the shared state
 * is open to tests through fakePluginState.
 */
#include <set>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/IModelBuilder.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "tests/host/fakes/FakePluginState.h"

// A plug-in with the real ABI and a trivial builder, so the manager's tests
// can see which callbacks the host calls and how often.

#define FAKE_EXPORT __attribute__((visibility("default")))

namespace {

FakePluginState state;

// Construction and destruction keep liveObjects in step, so a leaked builder leaves it above zero.
class FakeBuilder final : public gtm::IModelBuilder {
public:
    FakeBuilder() { ++state.liveObjects; }
    ~FakeBuilder() override { --state.liveObjects; }
    bool buildModel(const std::string& fileName, gtm::IModelSink& sink, std::int32_t& status) override {
        status = 0;
        sink.addZone(1, fileName, 1, "wall", 0);
        return true;
    }
    bool readModelSettings(const std::string&, std::string& text) override {
        text = "fake";
        return true;
    }
    bool isSupportedFile(const std::string& fileName) override { return fileName == "yes"; }
};

// Builders handed out and not yet deleted. An address has to leave this set when its object is
// deleted, or ExitFunc would delete it again.
std::set<gtm::IModelBuilder*> objects;

void* create(CreateRequest* request) {
    if (std::string(request->typeName) != "IModelBuilder") {
        return nullptr;
    }
    gtm::IModelBuilder* builder = new FakeBuilder();
    objects.insert(builder);
    // Converted to void* from the interface pointer, so destroy must cast back to that same type.
    return builder;
}

std::int32_t destroy(void* object) {
    // Counted before the lookup, so calls with an unknown object count too.
    ++state.destroyCalls;
    auto* builder = static_cast<gtm::IModelBuilder*>(object);
    // Compares addresses without touching the object, which makes a repeated destroy return -1
    // instead of deleting twice.
    if (objects.erase(builder) == 0) {
        return -1;
    }
    delete builder;
    return 0;
}

}  // namespace

extern "C" {

// C linkage keeps the name plain, so dlsym can find it.
FAKE_EXPORT FakePluginState* fakePluginState() { return &state; }

FAKE_EXPORT std::int32_t ExitFunc() {
    ++state.exitCalls;
    for (gtm::IModelBuilder* builder : objects) {
        delete builder;
    }
    objects.clear();
    return 0;
}

FAKE_EXPORT PF_ExitFunc PF_initPlugin(const PluginServices* services) {
    void* context = services->context;
    const PF_RegisterFunc registerObject = services->registerObject;
    RegisterParams params{1, &create, &destroy};
    // Each of the first five calls has one bad argument and is otherwise valid, so a refusal
    // points to that argument.
    state.probes[0] = registerObject(context, nullptr, "CFF", &params);
    state.probes[1] = registerObject(context, "", "CFF", &params);
    state.probes[2] = registerObject(context, "IModelBuilder", nullptr, &params);
    state.probes[3] = registerObject(context, "IModelBuilder", "", &params);
    state.probes[4] = registerObject(context, "IModelBuilder", "CFF", nullptr);
    // All eight bytes differ, so a cut or reordered copy would show.
    RegisterParams other{0x0807060504030201u, &create, nullptr};
    state.probes[5] = registerObject(context, "IOther", "KEY", &other);
    // The record is valid for the call only; a host that kept the pointer
    // instead of a copy would now see zeros.
    other = RegisterParams{0, nullptr, nullptr};
    // A negative result means the host refused; returning null then tells it that initialisation
    // failed.
    return registerObject(context, "IModelBuilder", "CFF", &params) < 0 ? nullptr : &ExitFunc;
}
}
