#include "plugin/PluginShell.h"

#include <memory>
#include <string>
#include <string_view>

#include "cff-location-model/CreateRequest.h"
#include "cff-location-model/PluginServices.h"
#include "cff-location-model/RegisterParams.h"
#include "plugin/ObjectRegistry.h"
#include "reader/CommonFileReader.h"

namespace gtm::plugin {

namespace {

constexpr std::string_view kInterfaceName = "IModelBuilder";

// The key under which the reader is registered. The host receives a pointer
// to its characters, so it lives as long as the library is loaded.
const std::string registrationKey = "CFF";

}  // namespace

PF_ExitFunc initPlugin(const PluginServices* services) {
    if (services == nullptr || services->registerObject == nullptr) {
        return nullptr;
    }
    const RegisterParams params{1, &createObject, &destroyObject};
    const std::int32_t result =
        services->registerObject(services->context, kInterfaceName.data(), registrationKey.c_str(), &params);
    return result < 0 ? nullptr : &exitPlugin;
}

void* createObject(CreateRequest* request) {
    if (request == nullptr || request->typeName == nullptr) {
        return nullptr;
    }
    // Exact bytes up to the NUL: no case folding, no trimming.
    if (std::string_view(request->typeName) != kInterfaceName) {
        return nullptr;
    }
    // Owned here until the registry holds it, so that a failed registry or
    // entry allocation frees the reader again.
    auto reader = std::make_unique<import::CommonFileReader>();
    IModelBuilder* builder = reader.get();
    ObjectRegistry::instance().insert(builder);
    reader.release();
    return static_cast<void*>(builder);
}

std::int32_t destroyObject(void* object) {
    std::set<IModelBuilder*>* registry = ObjectRegistry::existing();
    if (registry == nullptr) {
        return -1;
    }
    const auto entry = registry->find(static_cast<IModelBuilder*>(object));
    if (entry == registry->end()) {
        return -1;
    }
    delete *entry;
    registry->erase(entry);
    return 0;
}

std::int32_t exitPlugin() {
    std::set<IModelBuilder*>* registry = ObjectRegistry::existing();
    if (registry == nullptr) {
        return 0;
    }
    // Entries go with their objects, so a late destroy or a second exit finds
    // nothing to delete twice.
    while (!registry->empty()) {
        IModelBuilder* builder = *registry->begin();
        registry->erase(registry->begin());
        delete builder;
    }
    return 0;
}

}  // namespace gtm::plugin
