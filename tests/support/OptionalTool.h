#pragma once

#include <gtest/gtest.h>

#include <string>

namespace cfftest {

// The command that runs an optional tool some tests use, or empty when this
// machine lacks it: "dot" (Graphviz) or "h5py" (a Python interpreter that
// imports h5py). Throws std::invalid_argument for any other name.
std::string optionalTool(const std::string& name);

}  // namespace cfftest

// Skips the running test when the optional tool is missing; CTest then lists
// the test as skipped, not passed. The first statement of such a test.
#define CFF_REQUIRE_TOOL(name)                  \
    if (!::cfftest::optionalTool(name).empty()) \
        ;                                       \
    else                                        \
        GTEST_SKIP() << "needs " << (name) << ", which this machine does not have"
