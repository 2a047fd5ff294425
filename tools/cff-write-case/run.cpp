#include "tools/cff-write-case/run.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cfflib/writer/writeCaseFile.h"
#include "tools/cff-write-case/parseCaseDescription.h"
#include "tools/cff-write-case/readDescriptionDocument.h"

namespace cffwrite {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Arguments {
    std::string descriptionPath;
    std::string casePath;
    bool force = false;
};

// Prints every problem of the description as "<tool>: <file>: <path>: <what>".
void report(std::ostream& err, const std::string& file, const std::vector<DescriptionProblem>& problems,
            const char* kind) {
    for (const auto& problem : problems) err << "cff-write-case: " << file << ": " << kind << describe(problem) << '\n';
}

int writeCase(const Arguments& args, std::ostream& err) {
    std::ifstream in(args.descriptionPath, std::ios::binary);
    if (!in) {
        err << "cff-write-case: " << args.descriptionPath << ": cannot open the description\n";
        return kExitFailure;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    auto document = readDescriptionDocument(text);
    report(err, args.descriptionPath, document.problems, "");
    if (!document.json) return kExitFailure;
    const auto parsed = parseCaseDescription(*document.json);
    report(err, args.descriptionPath, parsed.errors, "");
    report(err, args.descriptionPath, parsed.warnings, "warning: ");
    if (!document.problems.empty() || !parsed.errors.empty()) return kExitFailure;

    std::error_code error;
    if (!args.force && std::filesystem::exists(args.casePath, error)) {
        err << "cff-write-case: " << args.casePath << ": exists already; pass --force to replace it\n";
        return kExitFailure;
    }
    try {
        zelvor::writeCaseFile(args.casePath, parsed.description);
    } catch (const std::exception& e) {
        err << "cff-write-case: " << e.what() << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"Writes a CFF case file from a JSON case description.", "cff-write-case"};
    app.set_version_flag("--version", std::string("cff-write-case ") + CFF_VERSION);
    Arguments arguments;
    app.add_option("description", arguments.descriptionPath, "The case description (JSON)")
        ->required()
        ->type_name("DESCRIPTION.json");
    app.add_option("case", arguments.casePath, "The case file to write")->required()->type_name("CASE.h5");
    app.add_flag("--force", arguments.force, "Replace CASE.h5 if it exists");

    // CLI11 takes a vector in reverse order, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? kExitSuccess : kExitUsage;
    }
    return writeCase(arguments, err);
}

}  // namespace cffwrite
