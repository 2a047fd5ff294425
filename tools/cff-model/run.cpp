#include "tools/cff-model/run.h"

#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/PluginManager.h"
#include "tools/cff-model/CaseError.h"
#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/DotReport.h"
#include "tools/cff-model/JsonReport.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/TextReport.h"
#include "tools/cff-model/defaultPluginPath.h"
#include "tools/cff-model/exitStatus.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/printable.h"

namespace cffmodel {
namespace {

// Prints each file as soon as it is read, so that a failing file does not hold
// back the others; --json collects them into one document at the end.
int reportFiles(const Options& options, gtm::IModelBuilder& builder, std::ostream& out, std::ostream& err) {
    CaseReader reader(builder);
    std::vector<nlohmann::ordered_json> jsonFiles;
    int status = kExitSuccess;
    bool first = true;
    for (const auto& file : options.files) {
        try {
            if (options.form == OutputForm::Settings) {
                const std::string text = reader.modelSettings(file);
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                continue;
            }
            const auto model = reader.buildModel(file);
            switch (options.form) {
                case OutputForm::Text:
                    if (!first) out << '\n';
                    writeTextReport(out, file, model);
                    break;
                case OutputForm::Dot: writeDotGraph(out, file, model); break;
                case OutputForm::Json: jsonFiles.push_back(modelToJson(file, model)); break;
                case OutputForm::Settings: break;
            }
            first = false;
        } catch (const CaseError& e) {
            // Names may hold line breaks; the message must stay one line.
            err << "cff-model: " << printable(e.what()) << '\n';
            status = kExitFailure;
        }
        // What is reported stays reported should HDF5 crash on the next file.
        out.flush();
    }
    if (options.form == OutputForm::Json) writeJsonDocument(out, jsonFiles);
    return status;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto commandLine = parseCommandLine(args, out, err);
    if (!commandLine.options) return commandLine.exitStatus;
    const Options& options = *commandLine.options;

    applyMemoryLimit(options.memoryLimit.value_or(defaultMemoryLimit(options.files)));
    int status = kExitFailure;
    try {
        gtm::host::PluginManager manager(options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath);
        auto builder = manager.createModelBuilder("CFF");
        status = reportFiles(options, *builder, out, err);
    } catch (const std::exception& e) {
        // The plug-in could not be loaded or handed out no reader.
        err << "cff-model: " << printable(e.what()) << '\n';
        return kExitFailure;
    }

    out.flush();
    if (!out) {
        err << "cff-model: cannot write the output\n";
        return kExitFailure;
    }
    return status;
}

}  // namespace cffmodel
