#pragma once

#include <cstdint>
#include <string>

#include "cff-location-model/PluginCallbacks.h"

namespace gtm::host {

// One object type that a plug-in registered, as the host keeps it.
struct Registration {
    std::string interfaceName;
    std::string key;
    std::uint64_t leadingValue = 0;
    PF_CreateFunc createObject = nullptr;
    PF_DestroyFunc destroyObject = nullptr;
};

}  // namespace gtm::host
