#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace cfftest {

// What one in-process run of a tool gave.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

template <typename Run>
ToolRun runTool(Run run, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun result;
    result.status = run(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace cfftest
