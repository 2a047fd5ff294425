/*
 * Turns the command line into an Options value or an exit status. The options are bound to fields
 * and local flags, CLI11 parses, and the checks after it demand a source of files and fold the
 * output flags into one form. A caller goes on only when options came back; otherwise the help,
 * version or error text is already printed.
 */
#include "tools/cff-model/Options.h"

#include <CLI/CLI.hpp>

#include "tools/cff-model/memoryLimit.h"
#include "tools/common/exitStatus.h"
#include "tools/report/printable.h"

namespace cffmodel {

namespace {

// Largest --jobs value taken: 1024 passes the check, 1025 is a usage error.
constexpr unsigned kMostJobs = 1024;

// CLI11 keeps references to the fields bound here and fills them during parse, so options must
// stay alive and in place until then.
void addFileOptions(CLI::App& app, Options& options) {
    const std::string files = "Case files";
    app.add_option("case-files", options.files, "Case files (*.h5); with -r also directories")
        ->type_name("CASE.h5")
        ->group(files);
    // One list per --files-from: a following case file is never taken for a
    // second list.
    auto* filesFrom =
        app.add_option("--files-from", options.fileLists,
                       "Also the case files named in FILE, one a line (- for standard input); may be repeated")
            ->type_name("FILE")
            ->allow_extra_args(false)
            ->group(files);
    app.add_flag("-0,--null", options.nullSeparated,
                 "The --files-from lists hold names ended by NUL bytes (find -print0), not by line breaks")
        ->needs(filesFrom)
        ->group(files);
    app.add_flag("-r,--recursive", options.recursive,
                 "A directory named stands for every *.h5 file below it, in byte order of the path")
        ->group(files);
}

}  // namespace

void reportUsageError(std::ostream& err, const std::string& what) {
    // CLI11's own text spans lines and has a code per kind of error; the
    // tool promises one line and one status.
    err << "cff-model: " << cffreport::printable(what) << " (see cff-model --help)\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Prints the location model of CFF case files, as the CFF plug-in reads it.", "cff-model"};
    app.set_version_flag("--version", std::string("cff-model ") + CFF_VERSION, "Print the version and exit");
    app.footer(
        "Exit status: 0 when every file was reported, 1 when a file or the plug-in failed, 2 for a usage "
        "error.");

    Options options;
    // Locals, as these four flags end up as the single options.form; summary is a field of its own
    // because it combines with JSON.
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
    // CLI11 makes an exclusion hold both ways, so each pair is named once. At most one of the four
    // form flags can be given, and --summary goes with --json alone.
    jsonFlag->excludes(dotFlag, settingsFlag, descriptionFlag);
    summaryFlag->excludes(dotFlag, settingsFlag, descriptionFlag);
    dotFlag->excludes(settingsFlag, descriptionFlag);
    settingsFlag->excludes(descriptionFlag);
    addFileOptions(app, options);
    app.add_option("-j,--jobs", options.jobs,
                   "Processes that read the files (default 1; 0: one per core); the output stays in the order of "
                   "the files")
        ->check(CLI::Range(0U, kMostJobs))
        ->type_name("N")
        ->group("Running");
    app.add_option("--plugin", options.pluginPath,
                   "The plug-in file (default: " CFF_PLUGIN_RELATIVE_PATH " from the executable's folder)")
        ->group("Running")
        ->type_name("PATH");
    addMemoryLimitOption(app, options.memoryLimit)->group("Running");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version requests arrive as CLI::Success, which derives from ParseError. It has to
    // be caught first, or --help would end as a usage error.
    try {
        // The arguments must come without the program's name, which would be taken for a case
        // file.
        app.parse(reversed);
    } catch (const CLI::Success& e) {
        return {std::nullopt, app.exit(e, out, err) == 0 ? cfftools::kExitSuccess : cfftools::kExitUsage};
    } catch (const CLI::ParseError& e) {
        reportUsageError(err, e.what());
        return {std::nullopt, cfftools::kExitUsage};
    }
    // Either source is enough, so neither option is marked as required. Lists are not opened here:
    // one that proves empty passes this test.
    if (options.files.empty() && options.fileLists.empty()) {
        reportUsageError(err, "no case file given: name case files, or lists of them with --files-from");
        return {std::nullopt, cfftools::kExitUsage};
    }

    // The exclusions leave at most one of these true, so their order does not matter; with none,
    // the form stays at its default.
    if (json) options.form = OutputForm::Json;
    if (dot) options.form = OutputForm::Dot;
    if (settings) options.form = OutputForm::Settings;
    if (description) options.form = OutputForm::Description;
    return {std::move(options), cfftools::kExitSuccess};
}

}  // namespace cffmodel
