#pragma once

#include "cff-location-model/PluginCallbacks.h"

#ifndef __cplusplus
#include <assert.h>  // static_assert in C11
#endif

#ifdef __cplusplus
extern "C" {
#endif

// What a host hands to PF_initPlugin. A plug-in reads words 1 and 3 only.
typedef struct PluginServices {
    void* context;                   // handed back unchanged to registerObject
    void* hostData;                  // the host's own; plug-ins do not read it
    PF_RegisterFunc registerObject;  // registers one object type with the host
} PluginServices;

#ifdef __cplusplus
}
#endif

static_assert(sizeof(PluginServices) == 3 * sizeof(void*), "three words");
