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
    bool summary = false;                      // one line (or JSON object) per file; Text and Json only
    std::string pluginPath;                    // empty: the plug-in beside the executable
    std::vector<std::string> files;            // as named on the command line
    std::vector<std::string> fileLists;        // --files-from, in the order given; "-" is standard input
    bool nullSeparated = false;                // the lists hold names ended by NUL, not by a line break
    bool recursive = false;                    // a directory named stands for the *.h5 files below it
    unsigned jobs = 1;                         // processes that read; 0: one per core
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

// The one line of a usage error, "cff-model: <what> (see cff-model --help)".
void reportUsageError(std::ostream& err, const std::string& what);

}  // namespace cffmodel
