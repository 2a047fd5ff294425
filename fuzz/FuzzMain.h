#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A failed check is a finding: print what broke and abort, so that libFuzzer
// saves the input as a crash.
inline void reportFinding(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "finding: %s\n", failure.c_str());
        std::abort();
    }
}
