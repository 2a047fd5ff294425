/*
 * Takes the tool from its arguments to an exit status: the command line is parsed, the plug-in is
 * loaded unless the form is a description, and the files are then reported one by one. A file's
 * failure arrives as a CaseError and is caught inside the loop, so the files after it still get
 * their turn. A failed plug-in load is kept as a value instead and recorded for each file. The
 * collected status is returned only if the output stream is still good at the end.
 */
#include "tools/cff-model/run.h"

#include <exception>
#include <memory>
#include <optional>

#include "cff-location-model/host/PluginManager.h"
#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/NotACaseFile.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportOutput.h"
#include "tools/cff-model/defaultPluginPath.h"
#include "tools/common/exitStatus.h"
#include "tools/report/describeCaseFile.h"
#include "tools/report/printable.h"

namespace cffmodel {
namespace {

using cffreport::CaseError;

// reader is null only for --description, which needs no plug-in.
void reportFile(const Options& options, CaseReader* reader, const std::string& file, ReportOutput& output,
                std::ostream& out) {
    if (options.form == OutputForm::Description) {
        out << cffreport::describeCaseFile(file).dump(2, ' ', false) << '\n';
        return;
    }
    if (options.form == OutputForm::Settings) {
        const std::string text = reader->modelSettings(file);
        // Unformatted and with an explicit length: the bytes go out unchanged, embedded zeros
        // included, and no newline is added.
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    output.model(file, reader->buildModel(file));
}

int reportFiles(const Options& options, gtm::IModelBuilder* builder, const std::optional<CaseError>& pluginError,
                std::ostream& out, std::ostream& err) {
    std::optional<CaseReader> reader;
    // The reader stays empty for --description and after a plug-in failure; in the second case the
    // loop moves on before a reader is needed.
    if (builder != nullptr) reader.emplace(*builder);
    ReportOutput output(options, out);
    int status = cfftools::kExitSuccess;
    // The plug-in's failure is one message, not one per file; a document
    // still lists every file with it.
    if (pluginError) err << "cff-model: " << pluginError->what() << '\n';
    for (const auto& file : options.files) {
        try {
            if (pluginError) {
                output.error(file, *pluginError, false);
                status = cfftools::kExitFailure;
                continue;
            }
            reportFile(options, reader ? &*reader : nullptr, file, output, out);
        } catch (const NotACaseFile& e) {
            // NotACaseFile derives from CaseError, so its handler must stand first, or these files
            // would count as failures. The status is left alone here.
            err << "cff-model: warning: " << e.what() << '\n';
            output.error(file, e, true);
        } catch (const CaseError& e) {
            err << "cff-model: " << e.what() << '\n';
            output.error(file, e, false);
            status = cfftools::kExitFailure;
        }
    }
    output.finish();
    return status;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto commandLine = parseCommandLine(args, out, err);
    if (!commandLine.options) return commandLine.exitStatus;
    const Options& options = *commandLine.options;

    std::unique_ptr<gtm::host::PluginManager> manager;
    gtm::host::ModelBuilderPtr builder;
    std::optional<CaseError> pluginError;
    // --description reads the file through the CFF library alone.
    if (options.form != OutputForm::Description) {
        try {
            manager = std::make_unique<gtm::host::PluginManager>(options.pluginPath.empty() ? defaultPluginPath()
                                                                                            : options.pluginPath);
            builder = manager->createModelBuilder("CFF");
        } catch (const std::exception& e) {
            // Kept rather than passed on, since reportFiles still has to give every file its place
            // in the output. The builder stays null, which reportFiles accepts.
            pluginError = CaseError(cffreport::ErrorKind::Plugin, cffreport::printable(e.what()));
        }
    }
    const int status = reportFiles(options, builder.get(), pluginError, out, err);
    // The builder was made through the manager, so it is released before the manager.
    builder.reset();
    manager.reset();

    out.flush();
    // A full disk may show only when buffered output is flushed, so the stream is tested after the
    // flush. A failure here replaces even a status of success.
    if (!out) {
        err << "cff-model: cannot write the output\n";
        return cfftools::kExitFailure;
    }
    return status;
}

}  // namespace cffmodel
