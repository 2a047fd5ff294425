#pragma once

#include <cstdint>

// What the fake plug-in saw of its host, read by the tests through the
// exported fakePluginState().
struct FakePluginState {
    int liveObjects = 0;
    int destroyCalls = 0;
    int exitCalls = 0;
    // Results of the register calls PF_initPlugin makes before its real one:
    // null name, empty name, null key, empty key, null params, a second type.
    std::int32_t probes[6] = {};
};

using FakePluginStateFunc = FakePluginState* (*)();
