#pragma once

#include <dlfcn.h>

#include <string>

namespace cfftest {

// Which build of a shared library the dynamic linker has loaded under soname:
// "stand-in" when it exports marker (only a test's stand-in does), "own"
// when it does not, "none" when no library of that soname is loaded. Loads
// nothing itself. Header-only, so that a program that must not link the
// project's libraries can ask.
inline std::string loadedStandIn(const char* soname, const char* marker) {
    void* const handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        return "none";
    }
    const bool standIn = dlsym(handle, marker) != nullptr;
    dlclose(handle);
    return standIn ? "stand-in" : "own";
}

}  // namespace cfftest
