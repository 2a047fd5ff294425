#pragma once

#include <cstdint>

#include "cff-location-model/PluginCallbacks.h"

extern "C" {

// The record a plug-in passes to the host's register function, valid for that
// call only: the host copies what it keeps.
struct RegisterParams {
    std::uint64_t leadingValue;  // always 1
    PF_CreateFunc createObject;
    PF_DestroyFunc destroyObject;
};

}

static_assert(sizeof(RegisterParams) == 8 + 2 * sizeof(void*));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the leading value is stored little-endian");
