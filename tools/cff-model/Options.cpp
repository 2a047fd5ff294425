#include "tools/cff-model/Options.h"

#include <CLI/CLI.hpp>

#include "tools/cff-model/exitStatus.h"
#include "tools/cff-model/memoryLimit.h"

namespace cffmodel {

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints the location model of CFF case files, as the CFF plug-in reads it.", "cff-model"};
    app.set_version_flag("--version", std::string("cff-model ") + CFF_VERSION);

    Options options;
    bool json = false;
    bool dot = false;
    bool settings = false;
    auto* jsonFlag = app.add_flag("--json", json, "One JSON document for all files");
    auto* dotFlag = app.add_flag("--dot", dot, "A Graphviz graph of the zone connectivity per file");
    auto* settingsFlag =
        app.add_flag("--settings", settings, "The file's \"Location Model\" settings text, byte for byte");
    jsonFlag->excludes(dotFlag, settingsFlag);
    dotFlag->excludes(settingsFlag);
    app.add_option("--plugin", options.pluginPath,
                   "The plug-in file (default: ../lib/LocationModel.cff.plugin.so beside the executable)");
    addMemoryLimitOption(app, options.memoryLimit);
    app.add_option("case-files", options.files, "Case files (*.h5)")->required()->type_name("CASE.h5");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, out, err);
        // CLI11 has its own codes for each kind of usage error; the tool
        // promises one.
        return {std::nullopt, status == 0 ? kExitSuccess : kExitUsage};
    }

    if (json) options.form = OutputForm::Json;
    if (dot) options.form = OutputForm::Dot;
    if (settings) options.form = OutputForm::Settings;
    return {std::move(options), kExitSuccess};
}

}  // namespace cffmodel
