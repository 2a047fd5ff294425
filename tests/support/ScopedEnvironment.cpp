/*
 * Changes environment variables of the test process, which programs it starts then inherit, and
 * undoes the changes on destruction. Each change first passes through save, which records the old
 * value or its absence.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

namespace cfftest {

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    save(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::preload(const std::string& library) {
    set("LD_PRELOAD", library);
    // The sanitizers' runtime is no longer the first library loaded.
    const char* asan = std::getenv("ASAN_OPTIONS");
    set("ASAN_OPTIONS", std::string(asan == nullptr ? "" : asan) + ":verify_asan_link_order=0");
}

void ScopedEnvironment::save(const std::string& name) {
    // Only the first change records a value: setting a variable from a to b and then to c still
    // restores a.
    if (saved_.contains(name)) return;
    const char* old = std::getenv(name.c_str());
    saved_[name] = old == nullptr ? std::nullopt : std::optional<std::string>(old);
}

}  // namespace cfftest
