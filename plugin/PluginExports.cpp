#include <cstdint>

#include "cff-location-model/PluginCallbacks.h"
#include "plugin/PluginShell.h"

// The only two symbols the module exports. PF_initPlugin hands the host the
// address of the exported ExitFunc, the same one the host finds by name.
extern "C" {

__attribute__((visibility("default"))) std::int32_t ExitFunc() { return gtm::plugin::exitPlugin(); }

__attribute__((visibility("default"))) PF_ExitFunc PF_initPlugin(const PluginServices* services) {
    return gtm::plugin::initPlugin(services) != nullptr ? &ExitFunc : nullptr;
}
}
