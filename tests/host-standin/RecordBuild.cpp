/*
 * Builds a case's model through a plug-in module and turns the recorded outcome into lines of text
 * and back, so that it can pass between processes. The first line names the library, the second
 * holds the result and status, and the rest are the sink's calls. toLines and fromLines share this
 * order and the prefixes, so they must change together.
 */
#include "tests/host-standin/RecordBuild.h"

#include <stdexcept>

#include "cff-location-model/host/PluginManager.h"
#include "cff-location-model/host/RecordingSink.h"
#include "tests/support/loadedStandIn.h"

namespace cfftest {
namespace {

constexpr const char* kLocationModelPrefix = "libLocationModel: ";
constexpr const char* kBuiltPrefix = "buildModel: ";

std::string afterPrefix(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0) {
        throw std::runtime_error("expected a line starting with \"" + prefix + "\", got \"" + line + "\"");
    }
    return line.substr(prefix.size());
}

}  // namespace

RecordedBuild recordBuild(const std::string& modulePath, const std::string& caseFile) {
    RecordedBuild result;
    gtm::host::PluginManager manager(modulePath);
    result.locationModel = loadedStandIn("libLocationModel.so", "cff_location_model_stand_in");
    gtm::host::RecordingSink sink;
    {
        // The builder dies with this block, before the log is copied and before the sink and
        // manager go.
        const gtm::host::ModelBuilderPtr builder = manager.createModelBuilder();
        result.built = builder->buildModel(caseFile, sink, result.status);
    }
    result.calls = sink.calls();
    return result;
}

std::vector<std::string> toLines(const RecordedBuild& build) {
    std::vector<std::string> lines{
        kLocationModelPrefix + build.locationModel,
        kBuiltPrefix + std::string(build.built ? "true " : "false ") + std::to_string(build.status)};
    lines.insert(lines.end(), build.calls.begin(), build.calls.end());
    return lines;
}

RecordedBuild fromLines(const std::vector<std::string>& lines) {
    // Exactly two lines is valid: a build that made no sink calls.
    if (lines.size() < 2) {
        throw std::runtime_error("a recorded build has at least two lines, got " + std::to_string(lines.size()));
    }
    RecordedBuild build;
    build.locationModel = afterPrefix(lines[0], kLocationModelPrefix);
    const std::string outcome = afterPrefix(lines[1], kBuiltPrefix);
    // "true 0" splits at 4 into true and status 0. Without a blank, npos + 1 wraps to 0 and stoi
    // gets the whole text, so a bare "true" throws.
    const std::size_t blank = outcome.find(' ');
    build.built = outcome.substr(0, blank) == "true";
    build.status = std::stoi(outcome.substr(blank + 1));
    build.calls.assign(lines.begin() + 2, lines.end());
    return build;
}

}  // namespace cfftest
