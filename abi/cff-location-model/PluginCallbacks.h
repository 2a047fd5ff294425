#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct CreateRequest;
struct PluginServices;
struct RegisterParams;

// The functions that pass between a host and a plug-in. All use the C calling
// convention so that hosts built with other compilers can call them.
typedef void* (*PF_CreateFunc)(struct CreateRequest* request);
typedef int32_t (*PF_DestroyFunc)(void* object);
typedef int32_t (*PF_ExitFunc)(void);
typedef int32_t (*PF_RegisterFunc)(void* context, const char* interfaceName, const char* key,
                                   const struct RegisterParams* params);
typedef PF_ExitFunc (*PF_InitFunc)(const struct PluginServices* services);

#ifdef __cplusplus
}
#endif
