/*
 * Produces the summary of one file as a value: it borrows a builder, reads the model through the
 * command-line tool's own CaseReader, and sorts the outcome into a summary line, a skipped file
 * with a warning, or a failure.
 */
#include "python/src/summarizeCase.h"

#include <optional>

#include "python/src/CaseProblem.h"
#include "python/src/PluginPool.h"
#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/NotACaseFile.h"
#include "tools/report/ModelSummary.h"
#include "tools/report/printable.h"

namespace cffpy {

using cffreport::ErrorKind;

SummaryEntry summarizeCase(const std::string& file, const std::string& pluginPath) {
    SummaryEntry entry;
    // Optional because the builder is obtained inside the first try but must stay borrowed through
    // the second.
    std::optional<BorrowedBuilder> builder;
    try {
        builder.emplace(PluginPool::instance().borrow(pluginPath));
    } catch (const CaseProblem& e) {
        // Both flags are set: the file fails the run, and the cause is the plug-in, not this file.
        entry = {cffreport::formatSummaryFailure(file, ErrorKind::Plugin, false), cffreport::printable(e.what()), true,
                 true};
        return entry;
    }
    try {
        cffmodel::CaseReader reader(**builder);
        entry.line = cffreport::formatSummaryLine(file, cffreport::summarize(reader.buildModel(file)));
    } catch (const cffmodel::NotACaseFile& e) {
        // A skipped file: fails keeps its default of false, and only the warning shows that
        // something was passed over.
        entry.line = cffreport::formatSummaryFailure(file, e.kind(), true);
        entry.message = std::string("warning: ") + e.what();
    } catch (const cffreport::CaseError& e) {
        entry.line = cffreport::formatSummaryFailure(file, e.kind(), false);
        entry.message = e.what();
        // Lets the caller tell a plug-in failure, which would repeat for other files, from one
        // that belongs to this file.
        entry.plugin = e.kind() == ErrorKind::Plugin;
        entry.fails = true;
    }
    return entry;
}

}  // namespace cffpy
