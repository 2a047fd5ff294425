/*
 * Reads a case file through a builder borrowed from the plug-in pool. Both entry points borrow
 * first, check the file and its name, call the builder, and hand whatever is thrown during the
 * call to rethrowAsCaseProblem. A builder that reports nothing is not taken at its word: the file
 * is then opened separately, to tell a case that has nothing to report from a file that is no case
 * at all.
 */
#include "python/src/readCase.h"

#include <cstdint>

#include "cff-location-model/host/CollectingSink.h"
#include "python/src/PluginPool.h"
#include "python/src/caseProblems.h"
#include "python/src/checkCaseFile.h"
#include "tools/report/checkCaseFile.h"
#include "tools/report/classifyError.h"

namespace cffpy {
namespace {

CaseProblem notACaseFile(const std::string& file) { return caseFileProblem(file, cffreport::unreadableCaseFile(file)); }

// The checks before the reader is given the file: the file itself, then the
// reader's own test of the name.
void checkCandidate(const std::string& file, gtm::IModelBuilder& builder) {
    // Goes first, so that a missing file with an unsupported name is reported as missing and not
    // as badly named.
    checkCaseFile(file);
    if (!builder.isSupportedFile(file)) throw nameProblem(file);
}

// A plug-in given with plugin= may report anything; the model's zone kinds
// are only ever face or cell zones.
void checkZoneKinds(const gtm::host::CollectedModel& model, const std::string& pluginPath) {
    // Stops at the first zone of another kind. Both the counts and the int8 kinds column handed to
    // Python build on this check.
    for (const auto& zone : model.zones) {
        if (zone.kind != gtm::kFaceZoneKind && zone.kind != gtm::kCellZoneKind) {
            throw pluginProblem(pluginPath, pluginPath + ": reported zone " + std::to_string(zone.id) + " of " +
                                                model.source + " with kind " + std::to_string(zone.kind) +
                                                ", neither a face zone (1) nor a cell zone (2)");
        }
    }
}

}  // namespace

gtm::host::CollectedModel readCase(const std::string& file, const std::string& pluginPath) {
    // Borrowed before the file is looked at, so a plug-in that cannot be loaded is reported even
    // when the file is missing too.
    auto builder = PluginPool::instance().borrow(pluginPath);
    checkCandidate(file, *builder);
    gtm::host::CollectingSink sink;
    try {
        sink.beginModel(file);
        std::int32_t status = 0;
        if (!(*builder).buildModel(file, sink, status)) throw notACaseFile(file);
        const auto& model = sink.model();
        // An empty model is valid as long as the file opens as a case file. The test stands last,
        // so a model with any zone, link or pair never pays for the extra open.
        if (model.zones.empty() && model.links.empty() && model.pairs.empty() && !cffreport::opensAsCaseFile(file)) {
            throw notACaseFile(file);
        }
    } catch (...) {
        rethrowAsCaseProblem(file, pluginPath);
    }
    // Runs after the try, so its problem, already worded for the caller, does not pass through the
    // catch-all.
    checkZoneKinds(sink.model(), pluginPath);
    return sink.release();
}

std::optional<std::string> readCaseSettings(const std::string& file, const std::string& pluginPath) {
    auto builder = PluginPool::instance().borrow(pluginPath);
    checkCandidate(file, *builder);
    std::string text;
    try {
        if ((*builder).readModelSettings(file, text)) return text;
        // False from the builder does not say why there is no text. If the file opens as a case
        // file it simply has no settings, and the result is nullopt.
        if (!cffreport::opensAsCaseFile(file)) throw notACaseFile(file);
    } catch (...) {
        rethrowAsCaseProblem(file, pluginPath);
    }
    return std::nullopt;
}

}  // namespace cffpy
