/*
 * Command line arguments are turned into either a filled set of options or an exit status with the
 * message already printed. The output flags are parsed into separate booleans, checked against
 * each other by the parser and then reduced to one output form. Help, version and usage errors all
 * leave through exceptions, so the code after the try block runs only for a usable command line.
 */
#include "tools/cff-model/Options.h"

#include <CLI/CLI.hpp>

#include "tools/common/exitStatus.h"
#include "tools/report/printable.h"

namespace cffmodel {

// When the first part of the result is empty, the caller has nothing left to do but exit with the
// status in the second.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints the location model of CFF case files, as the CFF plug-in reads it.", "cff-model"};
    app.set_version_flag("--version", std::string("cff-model ") + CFF_VERSION, "Print the version and exit");
    app.footer(
        "Exit status: 0 when every file was reported, 1 when a file or the plug-in failed, 2 for a usage "
        "error.");

    Options options;
    bool json = false;
    bool dot = false;
    bool settings = false;
    bool description = false;
    const std::string output = "Output (a readable report per file when none is given)";
    auto* jsonFlag =
        app.add_flag("--json", json, "One JSON document for all files, failed ones included")->group(output);
    auto* summaryFlag =
        app.add_flag("--summary", options.summary, "One line per file (with --json: one object per file)")
            ->group(output);
    auto* dotFlag =
        app.add_flag("--dot", dot, "One Graphviz graph of the zone connectivity, a cluster per file")->group(output);
    auto* settingsFlag =
        app.add_flag("--settings", settings, "The file's \"Location Model\" settings text, byte for byte")
            ->group(output);
    auto* descriptionFlag =
        app.add_flag("--description", description,
                     "The case description of one file: the JSON that cff-write-case writes it again from")
            ->group(output);
    // An exclusion works in both directions, so each pair is named once. --json and --summary are
    // left out on purpose of these lists, since they may be combined.
    jsonFlag->excludes(dotFlag, settingsFlag, descriptionFlag);
    summaryFlag->excludes(dotFlag, settingsFlag, descriptionFlag);
    dotFlag->excludes(settingsFlag, descriptionFlag);
    settingsFlag->excludes(descriptionFlag);
    app.add_option("--plugin", options.pluginPath,
                   "The plug-in file (default: " CFF_PLUGIN_RELATIVE_PATH " from the executable's folder)")
        ->group("Plug-in")
        ->type_name("PATH");
    app.add_option("case-files", options.files, "Case files (*.h5)")->required()->type_name("CASE.h5");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        // The number of files is known only after parsing. Throwing inside the try block gives
        // this error the same one-line message and status as the parser's own.
        if (description && options.files.size() != 1) {
            throw CLI::ValidationError("--description", "takes exactly one case file");
        }
    } catch (const CLI::Success& e) {
        // Help and version requests arrive here. CLI::Success derives from CLI::ParseError, so
        // this handler has to come first, or --help would be reported as a usage error.
        return {std::nullopt, app.exit(e, out, err) == 0 ? cfftools::kExitSuccess : cfftools::kExitUsage};
    } catch (const CLI::ParseError& e) {
        // CLI11's own text spans lines and has a code per kind of error; the
        // tool promises one line and one status.
        err << "cff-model: " << cffreport::printable(e.what()) << " (see cff-model --help)\n";
        return {std::nullopt, cfftools::kExitUsage};
    }

    // The exclusions let at most one of these be true, so their order does not matter. With none
    // set, the form keeps the default it has in Options.
    if (json) options.form = OutputForm::Json;
    if (dot) options.form = OutputForm::Dot;
    if (settings) options.form = OutputForm::Settings;
    if (description) options.form = OutputForm::Description;
    return {std::move(options), cfftools::kExitSuccess};
}

}  // namespace cffmodel
