/*
 * Runs a Python script through the shell and collects its status and output by way of two
 * fixed-name files in the caller's directory.
 */
#include "tests/cfflib/runPython.h"

#include "tests/support/FileBytes.h"
#include "tests/support/OptionalTool.h"

#include <cstdlib>
#include <fstream>

namespace cfftest {
namespace {

// Inside single quotes the shell expands nothing; a quote itself closes, escapes and reopens, so
// a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

PythonRun runPython(const std::string& directory, const std::string& script, const std::vector<std::string>& args) {
    const std::string scriptFile = directory + "/script.py";
    const std::string log = directory + "/python.log";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // Python starts.
    std::ofstream(scriptFile) << script;
    std::string command = quoted(optionalTool("h5py")) + " " + quoted(scriptFile);
    for (const std::string& arg : args) {
        command += " " + quoted(arg);
    }
    command += " > " + quoted(log) + " 2>&1";
    PythonRun run;
    run.status = std::system(command.c_str());
    run.output = readFileText(log);
    return run;
}

}  // namespace cfftest
