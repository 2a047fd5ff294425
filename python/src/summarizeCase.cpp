/*
 * Reads one case file into a summary entry, turning plug-in and case-file failures into report
 * text instead of exceptions. A builder borrowed from the pool serves a case reader, whose model
 * is reduced to figures and a line; a failing step fills in the line, message and error instead.
 */
#include "python/src/summarizeCase.h"

#include <optional>

#include "python/src/CaseProblem.h"
#include "python/src/PluginPool.h"
#include "tools/cff-model/CaseReader.h"
#include "tools/cff-model/NotACaseFile.h"
#include "tools/report/printable.h"

namespace cffpy {

using cffreport::CaseError;
using cffreport::ErrorKind;

SummaryEntry summarizeCase(const std::string& file, const std::string& pluginPath) {
    SummaryEntry entry;
    // Lives outside both try blocks, so it outlasts the reader that refers to it.
    std::optional<BorrowedBuilder> builder;
    try {
        builder.emplace(PluginPool::instance().borrow(pluginPath));
    } catch (const CaseProblem& e) {
        // Without a builder the file is never opened.
        entry.line = cffreport::formatSummaryFailure(file, ErrorKind::Plugin, false);
        entry.message = cffreport::printable(e.what());
        entry.plugin = entry.fails = true;
        entry.error.emplace(ErrorKind::Plugin, entry.message);
        return entry;
    }
    try {
        cffmodel::CaseReader reader(**builder);
        entry.summary = cffreport::summarize(reader.buildModel(file));
        entry.line = cffreport::formatSummaryLine(file, *entry.summary);
    } catch (const cffmodel::NotACaseFile& e) {
        // Reported as a warning; fails is not set, so the run goes on as successful.
        entry.line = cffreport::formatSummaryFailure(file, e.kind(), true);
        entry.message = std::string("warning: ") + e.what();
        entry.error = e;
    } catch (const CaseError& e) {
        entry.line = cffreport::formatSummaryFailure(file, e.kind(), false);
        entry.message = e.what();
        entry.plugin = e.kind() == ErrorKind::Plugin;
        entry.fails = true;
        entry.error = e;
    }
    return entry;
}

}  // namespace cffpy
