#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cffmodel {

enum class OutputForm { Text, Json, Dot, Settings, Description };

struct Options {
    OutputForm form = OutputForm::Text;
    bool summary = false;    // one line (or JSON object) per file; Text and Json only
    std::string pluginPath;  // empty: the plug-in beside the executable
    std::vector<std::string> files;
    std::optional<std::uint64_t> memoryLimit;  // bytes, 0 for none; empty: the default for the files
};

// What parsing the command line came to: options to run with, or an exit
// status when parsing already answered the call (--help, --version: 0, with
// the text on out) or refused it (usage error: 2, with one line on err).
struct ParsedCommandLine {
    std::optional<Options> options;
    int exitStatus = 0;
};

// args are the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cffmodel
