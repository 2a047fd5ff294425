/*
 * Turns a command line into one written case file and an exit status. The description is read as
 * text, parsed to JSON, converted to a case description and handed to the writer, each stage
 * starting only when the one before left something to work on. Problems in the description are
 * printed as they are found, and any error among them ends the run before the case path is
 * touched. Input and output streams come in as parameters, and only the outermost entry point
 * binds the process's own standard input.
 */
#include "tools/cff-write-case/run.h"

#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>

#include "cfflib/writer/writeCaseFile.h"
#include "tools/cff-write-case/parseCaseDescription.h"
#include "tools/cff-write-case/readDescriptionDocument.h"
#include "tools/common/exitStatus.h"

namespace cffwrite {
namespace {

// Compared with the description path only; a file really named "-" can still be given as "./-".
constexpr const char* kStandardInput = "-";

struct Arguments {
    std::string descriptionPath;
    std::string casePath;
    bool force = false;
};

// The name messages use for the description.
std::string descriptionName(const std::string& path) { return path == kStandardInput ? "(standard input)" : path; }

// Messages from HDF5 can span lines; each tool message is one.
std::string oneLine(const std::string& text) {
    // Splits at newlines, trims each part and joins what is left: "a\n  b\r\n" becomes "a; b".
    std::string line;
    std::size_t start = 0;
    // The bound includes size(), so text ending in a newline gives one last empty part, which is
    // dropped; the last part sets start to size() + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t"));
        // For a part of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // part is erased.
        part.erase(part.find_last_not_of(" \t\r") + 1);
        if (!part.empty()) line += (line.empty() ? "" : "; ") + part;
        start = end + 1;
    }
    return line;
}

// Prints every problem of the description as "<tool>: <file>: <path>: <what>".
void report(std::ostream& err, const std::string& file, const std::vector<DescriptionProblem>& problems,
            const char* kind) {
    for (const auto& problem : problems) {
        // kind carries its own colon and space, or is empty for errors, so it can be put straight
        // before the text.
        err << "cff-write-case: " << descriptionName(file) << ": " << kind << oneLine(describe(problem)) << '\n';
    }
}

// Nothing means that the reason has been printed already. Empty input is not a failure here: it
// comes back as an empty string, which the JSON parser then refuses.
std::optional<std::string> readDescription(const std::string& path, std::istream& in, std::ostream& err) {
    if (path == kStandardInput) {
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Cleared so that an older error cannot be printed as the reason; if opening sets none, the
    // message goes without one.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno;
        err << "cff-write-case: " << path << ": cannot open the description"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        err << "cff-write-case: " << path << ": cannot read the description: " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    return text;
}

// Why path may not be written without --force, if it may not: an entry the
// writer would replace, a dangling symbolic link too, since the writer
// replaces the entry itself. Entries it never replaces (a directory, a FIFO,
// a device) are left to the writer, whose refusal says what they are.
std::optional<std::string> refusalWithoutForce(const std::string& path) {
    struct stat status {};
    // lstat looks at the entry itself, where stat would follow a link and miss a dangling one.
    // When it fails there is nothing known to protect, and the writer goes ahead.
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) return "exists already as a symbolic link; pass --force to replace the link itself";
    if (S_ISREG(status.st_mode)) return "exists already; pass --force to replace it";
    return std::nullopt;
}

int writeCase(const Arguments& args, std::istream& in, std::ostream& err) {
    const auto text = readDescription(args.descriptionPath, in, err);
    if (!text) return cfftools::kExitFailure;

    auto document = readDescriptionDocument(*text);
    // Repeated members are problems that still leave a JSON value, so parsing goes on and one run
    // lists both kinds of mistake.
    report(err, args.descriptionPath, document.problems, "");
    if (!document.json) return cfftools::kExitFailure;
    const auto parsed = parseCaseDescription(*document.json);
    report(err, args.descriptionPath, parsed.errors, "");
    report(err, args.descriptionPath, parsed.warnings, "warning: ");
    // Warnings are missing from this test on purpose: they are printed, but the case is still
    // written.
    if (!document.problems.empty() || !parsed.errors.empty()) return cfftools::kExitFailure;

    if (const auto refusal = refusalWithoutForce(args.casePath); refusal && !args.force) {
        err << "cff-write-case: " << args.casePath << ": " << *refusal << '\n';
        return cfftools::kExitFailure;
    }
    // The writer says what the system refused, with the path.
    try {
        zelvor::writeCaseFile(args.casePath, parsed.description);
    } catch (const std::exception& e) {
        err << "cff-write-case: " << oneLine(e.what()) << '\n';
        return cfftools::kExitFailure;
    }
    return cfftools::kExitSuccess;
}

}  // namespace

int runWithInput(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"Writes a CFF case file from a JSON case description.", "cff-write-case"};
    app.set_version_flag("--version", std::string("cff-write-case ") + CFF_VERSION, "Print the version and exit");
    app.footer(
        "CASE.h5 appears only when written whole: the file is written to a temporary .CASE.h5.XXXXXXXX.tmp in the "
        "same folder, flushed to the disk and renamed over CASE.h5; any failure removes the temporary and leaves "
        "CASE.h5 as it was.\n\n"
        "Exit status: 0 when the case file was written, 1 for an invalid description, an existing file or a "
        "write failure, 2 for a usage error.");
    // CLI11 keeps references to these fields and fills them during parse, so they must outlive it.
    Arguments arguments;
    app.add_option("description", arguments.descriptionPath, "The case description (JSON); - for standard input")
        ->required()
        ->type_name("DESCRIPTION.json");
    app.add_option("case", arguments.casePath, "The case file to write")->required()->type_name("CASE.h5");
    app.add_flag("--force", arguments.force,
                 "Replace CASE.h5 if it exists. Without it any entry of that name is refused, a dangling symbolic "
                 "link too. The entry itself is replaced: a symbolic link by the new file, its target left alone; "
                 "a regular file keeps its permission bits. A directory, FIFO, socket or device is never replaced.")
        ->group("Writing");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version requests arrive as CLI::Success, which is itself a ParseError, so its
    // handler has to come first.
    try {
        app.parse(reversed);
    } catch (const CLI::Success& e) {
        return app.exit(e, out, err) == 0 ? cfftools::kExitSuccess : cfftools::kExitUsage;
    } catch (const CLI::ParseError& e) {
        err << "cff-write-case: " << oneLine(e.what()) << " (see cff-write-case --help)\n";
        return cfftools::kExitUsage;
    }
    // Catches memory running out while the description is read or parsed; inside the writer call,
    // writeCase's own handler takes it first.
    try {
        return writeCase(arguments, in, err);
    } catch (const std::bad_alloc&) {
        err << "cff-write-case: " << descriptionName(arguments.descriptionPath)
            << ": not enough memory to read the description and write the case\n";
        return cfftools::kExitFailure;
    }
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runWithInput(args, std::cin, out, err);
}

}  // namespace cffwrite
