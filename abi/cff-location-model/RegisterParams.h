#pragma once

#include <stdint.h>

#include "cff-location-model/PluginCallbacks.h"

#ifndef __cplusplus
#include <assert.h>  // static_assert in C11
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The record a plug-in passes to the host's register function, valid for that
// call only: the host copies what it keeps.
typedef struct RegisterParams {
    uint64_t leadingValue;  // always 1
    PF_CreateFunc createObject;
    PF_DestroyFunc destroyObject;
} RegisterParams;

#ifdef __cplusplus
}
#endif

static_assert(sizeof(RegisterParams) == 8 + 2 * sizeof(void*), "a 64-bit value and two function pointers");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the leading value is stored little-endian");
