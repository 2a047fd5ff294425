#include "plugin/ObjectRegistry.h"

#include <optional>

namespace gtm::plugin {

namespace {

// Empty until the first matching create request. The set object lives in the
// library itself, so it goes when the library is unloaded instead of being
// left behind on the heap; the objects it points to are ExitFunc's to delete.
std::optional<std::set<IModelBuilder*>> registry;

}  // namespace

std::set<IModelBuilder*>* ObjectRegistry::existing() noexcept { return registry ? &*registry : nullptr; }

std::set<IModelBuilder*>& ObjectRegistry::instance() {
    if (!registry) {
        registry.emplace();
    }
    return *registry;
}

}  // namespace gtm::plugin
