#pragma once

#include <cstdint>

extern "C" {

struct CreateRequest;
struct PluginServices;
struct RegisterParams;

// The functions that pass between a host and a plug-in. All use the C calling
// convention so that hosts built with other compilers can call them.
using PF_CreateFunc = void* (*)(CreateRequest* request);
using PF_DestroyFunc = std::int32_t (*)(void* object);
using PF_ExitFunc = std::int32_t (*)();
using PF_RegisterFunc = std::int32_t (*)(void* context, const char* interfaceName, const char* key,
                                         const RegisterParams* params);
using PF_InitFunc = PF_ExitFunc (*)(const PluginServices* services);

}
