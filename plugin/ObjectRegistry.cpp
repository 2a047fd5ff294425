#include "plugin/ObjectRegistry.h"

namespace gtm::plugin {

namespace {

// Deliberately never released: objects may be handed back until the host's
// last call, and a failed creation must leave the pointer null so that the
// next request tries again.
std::set<IModelBuilder*>* registry = nullptr;

}  // namespace

std::set<IModelBuilder*>* ObjectRegistry::existing() noexcept { return registry; }

std::set<IModelBuilder*>& ObjectRegistry::instance() {
    if (registry == nullptr) {
        registry = new std::set<IModelBuilder*>();
    }
    return *registry;
}

}  // namespace gtm::plugin
