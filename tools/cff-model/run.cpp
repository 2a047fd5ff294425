#include "tools/cff-model/run.h"

#include <algorithm>
#include <optional>

#include "tools/cff-model/CaseList.h"
#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/LoadedPlugin.h"
#include "tools/cff-model/Options.h"
#include "tools/cff-model/ReportOutput.h"
#include "tools/cff-model/WorkerPool.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/readFile.h"
#include "tools/cff-model/readFileList.h"
#include "tools/common/exitStatus.h"

namespace cffmodel {
namespace {

using cffreport::CaseError;

// No file is read, for a reason said once for all (the plug-in's failure);
// a document still lists every file with it.
void reportNothingRead(const CaseList& list, const CaseError& why, ReportOutput& output, std::ostream& err) {
    err << "cff-model: " << why.what() << '\n';
    for (std::size_t file = 0; file < list.files.size(); ++file) {
        if (!list.reportIfUnlisted(file, output)) {
            output.notRead(list.files[file], why);
        }
    }
}

// Every file read here, one after the other.
void reportInProcess(const Options& options, const CaseList& list, std::uint64_t memoryLimit, ReportOutput& output,
                     std::ostream& out, std::ostream& err) {
    applyMemoryLimit(memoryLimit);
    // --description reads the file through the CFF library alone.
    std::optional<LoadedPlugin> plugin;
    if (options.form != OutputForm::Description) plugin.emplace(options.pluginPath);
    if (plugin && plugin->error()) {
        reportNothingRead(list, *plugin->error(), output, err);
        return;
    }
    std::optional<CaseReader> reader;
    if (plugin) reader.emplace(*plugin->builder());
    for (std::size_t file = 0; file < list.files.size(); ++file) {
        if (!list.reportIfUnlisted(file, output)) {
            readFile(options, reader ? &*reader : nullptr, list.files[file], output);
        }
        // What is reported stays reported should HDF5 crash on the next file.
        out.flush();
    }
}

// The files read by worker processes; this process never reads one itself.
void reportByWorkers(const Options& options, unsigned jobs, const CaseList& list, std::uint64_t memoryLimit,
                     const std::string& workerProgram, ReportOutput& output, std::ostream& out, std::ostream& err) {
    const std::size_t toRead = list.files.size() - list.unlisted.size();
    // One worker at least, so that a plug-in that cannot be loaded is said
    // as one process says it, files or none.
    const auto workers = static_cast<unsigned>(std::clamp<std::size_t>(toRead, 1, jobs));
    WorkerPool pool(options, workerProgram, workers, memoryLimit);
    if (pool.cannotRead()) {
        reportNothingRead(list, *pool.cannotRead(), output, err);
        return;
    }
    pool.report(list, output, out);
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runStartingWorkersFrom("/proc/self/exe", args, out, err);
}

int runStartingWorkersFrom(const std::string& workerProgram, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
    const auto commandLine = parseCommandLine(args, out, err);
    if (!commandLine.options) return commandLine.exitStatus;
    const Options& options = *commandLine.options;

    CaseList list;
    try {
        list = listCaseFiles(options);
    } catch (const FileListError& e) {
        err << "cff-model: " << e.what() << '\n';
        return cfftools::kExitUsage;
    }
    if (options.form == OutputForm::Description && list.files.size() != 1) {
        reportUsageError(err, "--description: takes exactly one case file");
        return cfftools::kExitUsage;
    }

    const std::uint64_t memoryLimit = options.memoryLimit.value_or(defaultMemoryLimit(list.files));
    const unsigned jobs = options.jobs == 0 ? processorCount() : options.jobs;
    ReportOutput output(options, out, err);
    if (jobs == 1) {
        reportInProcess(options, list, memoryLimit, output, out, err);
    } else {
        reportByWorkers(options, jobs, list, memoryLimit, workerProgram, output, out, err);
    }
    output.finish();

    out.flush();
    if (!out) {
        err << "cff-model: cannot write the output\n";
        return cfftools::kExitFailure;
    }
    return output.exitStatus();
}

}  // namespace cffmodel
