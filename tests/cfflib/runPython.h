#pragma once

#include <string>
#include <vector>

namespace cfftest {

struct PythonRun {
    int status = -1;     // exit status of the interpreter, as std::system gives it
    std::string output;  // what the script printed, stdout and stderr together
};

// Runs script (the text of a Python program) with the Python that carries
// h5py, with the arguments given, from a file in directory. A test that runs
// one starts with CFF_REQUIRE_TOOL("h5py").
PythonRun runPython(const std::string& directory, const std::string& script, const std::vector<std::string>& args);

}  // namespace cfftest
