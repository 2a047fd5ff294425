/*
 * Runs the tool from the command line to the written case file. The arguments are parsed first,
 * then the description is read, checked for JSON problems and converted, and its problems are
 * printed; the output path is not touched until the description has passed. An existing file stops
 * the run unless --force is given, and a trial open of the path comes before the real write. Each
 * stage that fails prints its own message and ends the run with an exit status.
 */
#include "tools/cff-write-case/run.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "cfflib/writer/writeCaseFile.h"
#include "tools/cff-write-case/parseCaseDescription.h"
#include "tools/cff-write-case/readDescriptionDocument.h"
#include "tools/common/exitStatus.h"

namespace cffwrite {
namespace {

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
    // Trims each line and joins those that are not blank with "; ", so "a\n  b\r\n\n" becomes "a;
    // b".
    std::string line;
    std::size_t start = 0;
    // Ends after the last piece, where start becomes size() + 1. Text that ends in a newline gives
    // one more, empty piece, which is dropped below.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t"));
        // For a part without any text find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole part is erased.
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
        err << "cff-write-case: " << descriptionName(file) << ": " << kind << oneLine(describe(problem)) << '\n';
    }
}

std::optional<std::string> readDescription(const std::string& path, std::istream& in, std::ostream& err) {
    if (path == kStandardInput) {
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Cleared first, so that a value left by an earlier call is not printed as the reason. If the
    // open fails without setting errno, the message simply ends without one.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno;
        err << "cff-write-case: " << path << ": cannot open the description"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return std::nullopt;
    }
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        err << "cff-write-case: " << path << ": cannot read the description: " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    return text;
}

// HDF5's own account of a file it cannot create is a page of internals; the
// system's answer to the same request is the reason in a few words. The probe
// leaves nothing behind that was not there before.
std::optional<std::string> cannotCreate(const std::string& path) {
    std::error_code error;
    // Has to be asked before the open, since O_CREAT makes a missing file and the answer decides
    // whether it is removed again.
    const bool existed = std::filesystem::exists(path, error);
    // There is no O_TRUNC, so the contents of an existing file, which gets here with --force,
    // survive the probe.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return std::string(std::strerror(errno));
    ::close(descriptor);
    if (!existed) ::unlink(path.c_str());
    return std::nullopt;
}

int writeCase(const Arguments& args, std::istream& in, std::ostream& err) {
    const auto text = readDescription(args.descriptionPath, in, err);
    if (!text) return cfftools::kExitFailure;

    auto document = readDescriptionDocument(*text);
    report(err, args.descriptionPath, document.problems, "");
    // Empty after a syntax error, which leaves nothing to convert. With repeated names there is
    // still a value, so those and the errors of the conversion are reported in one run.
    if (!document.json) return cfftools::kExitFailure;
    const auto parsed = parseCaseDescription(*document.json);
    report(err, args.descriptionPath, parsed.errors, "");
    report(err, args.descriptionPath, parsed.warnings, "warning: ");
    // Warnings are printed but do not stop the write.
    if (!document.problems.empty() || !parsed.errors.empty()) return cfftools::kExitFailure;

    std::error_code error;
    // With an error code exists() does not throw; if the path cannot be examined it gives false,
    // and the probe below then finds the reason.
    if (!args.force && std::filesystem::exists(args.casePath, error)) {
        err << "cff-write-case: " << args.casePath << ": exists already; pass --force to replace it\n";
        return cfftools::kExitFailure;
    }
    if (const auto reason = cannotCreate(args.casePath)) {
        err << "cff-write-case: " << args.casePath << ": cannot create it: " << *reason << '\n';
        return cfftools::kExitFailure;
    }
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
        "Exit status: 0 when the case file was written, 1 for an invalid description, an existing file or a "
        "write failure, 2 for a usage error.");
    // The options below hold references to these fields and fill them during app.parse, so the
    // object has to outlive that call.
    Arguments arguments;
    app.add_option("description", arguments.descriptionPath, "The case description (JSON); - for standard input")
        ->required()
        ->type_name("DESCRIPTION.json");
    app.add_option("case", arguments.casePath, "The case file to write")->required()->type_name("CASE.h5");
    app.add_flag("--force", arguments.force, "Replace CASE.h5 if it exists")->group("Writing");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::Success& e) {
        // CLI11 reports --help and --version by throwing a Success, and exit() prints their text
        // to out. Success derives from ParseError, so this handler must stay ahead of the next
        // one.
        return app.exit(e, out, err) == 0 ? cfftools::kExitSuccess : cfftools::kExitUsage;
    } catch (const CLI::ParseError& e) {
        err << "cff-write-case: " << oneLine(e.what()) << " (see cff-write-case --help)\n";
        return cfftools::kExitUsage;
    }
    return writeCase(arguments, in, err);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runWithInput(args, std::cin, out, err);
}

}  // namespace cffwrite
