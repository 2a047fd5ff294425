#pragma once

#include <cstddef>
#include <set>

#include "cff-location-model/IModelBuilder.h"

namespace gtm::plugin {

// The readers handed out to the host and not yet given back, by address.
// Created on the first matching create request and kept until the library
// is unloaded.
class ObjectRegistry {
public:
    // The registry, or null while no matching request has been served.
    static std::set<IModelBuilder*>* existing() noexcept;
    // The registry, created empty if it does not exist yet.
    static std::set<IModelBuilder*>& instance();
};

}  // namespace gtm::plugin
