#pragma once

#include <cstdint>

#include "cff-location-model/PluginCallbacks.h"

namespace gtm::plugin {

// The plug-in's boundary towards the host, as plain functions that tests can
// call without loading the module. The exported PF_initPlugin and ExitFunc
// forward to initPlugin and exitPlugin.

// Registers "IModelBuilder" under "CFF"; returns the exit function, or null
// when the host refuses or services is unusable.
PF_ExitFunc initPlugin(const PluginServices* services);

// The create callback: a new CommonFileReader for "IModelBuilder", else null.
void* createObject(CreateRequest* request);

// The destroy callback: 0 when a registered object was deleted, else -1.
std::int32_t destroyObject(void* object);

// Deletes every object still registered and empties the registry; returns 0.
std::int32_t exitPlugin();

}  // namespace gtm::plugin
