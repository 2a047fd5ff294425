#include "tests/support/OptionalTool.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace cfftest {
namespace {

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

// The interpreter found at configure time, if it can import h5py; asked once
// per test binary, as starting Python takes a while.
std::string h5pyPython() {
    static const std::string python = [] {
        const std::string interpreter = CFF_H5PY_PYTHON;
        const std::string probe = "'" + interpreter + "' -c 'import h5py' >/dev/null 2>&1";
        return executable(interpreter) && std::system(probe.c_str()) == 0 ? interpreter : std::string();
    }();
    return python;
}

}  // namespace

std::string optionalTool(const std::string& name) {
    if (name == "dot") {
        // CMake leaves "CFF_DOT_EXECUTABLE-NOTFOUND" when there is none.
        return executable(CFF_DOT_EXECUTABLE) ? std::string(CFF_DOT_EXECUTABLE) : std::string();
    }
    if (name == "h5py") {
        return h5pyPython();
    }
    throw std::invalid_argument("no optional tool named \"" + name + "\"");
}

}  // namespace cfftest
