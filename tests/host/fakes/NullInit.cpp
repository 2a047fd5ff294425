#include "cff-location-model/PluginServices.h"

// A plug-in whose entry point turns the host down without registering.
extern "C" __attribute__((visibility("default"))) PF_ExitFunc PF_initPlugin(const PluginServices*) { return nullptr; }
