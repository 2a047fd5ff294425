#include <exception>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cfflib/casefile/settingsBlockName.h"
#include "tests/support/checks/Checks.h"
#include "tools/cff-write-case/parseCaseDescription.h"
#include "tools/cff-write-case/readDescriptionDocument.h"

namespace cffcheck {
namespace {

using nlohmann::json;

// Every problem says something; one found in the document names a place it
// has (a JSON pointer that resolves), so that a user can find it. Problems of
// the text itself are left out of that: a member repeated inside a member that
// is repeated in its turn stands where the document no longer looks.
std::string checkProblems(const std::vector<cffwrite::DescriptionProblem>& problems, const json* document,
                          const char* kind) {
    for (const auto& problem : problems) {
        if (problem.message.empty()) return std::string(kind) + " without a message at " + problem.path;
        if (document != nullptr && !document->contains(json::json_pointer(problem.path))) {
            return std::string(kind) + " at " + problem.path + ", which the document does not have: " + problem.message;
        }
    }
    return {};
}

std::size_t countOf(const json& document, const char* member) {
    return document.contains(member) ? document[member].size() : 0;
}

// Ids unique across both classes, names and types without NUL.
template <typename Zone>
std::string checkZones(const std::vector<Zone>& zones, std::set<std::int32_t>& ids) {
    for (const Zone& zone : zones) {
        if (!ids.insert(zone.id).second) return "zone id " + std::to_string(zone.id) + " accepted twice";
        if (zone.name.find('\0') != std::string::npos || zone.type.find('\0') != std::string::npos) {
            return "zone " + std::to_string(zone.id) + " accepted with a NUL in its name or type";
        }
    }
    return {};
}

// An accepted description holds every zone and block of the document, and
// only what the writer takes.
std::string checkAccepted(const zelvor::CaseDescription& description, const json& document) {
    if (description.faceZones.size() != countOf(document, "face_zones") ||
        description.cellZones.size() != countOf(document, "cell_zones") ||
        description.settings.size() != countOf(document, "settings")) {
        return "an accepted description lost zones or blocks of the document";
    }
    std::set<std::int32_t> ids;
    std::string failure = checkZones(description.faceZones, ids);
    if (failure.empty()) failure = checkZones(description.cellZones, ids);
    if (!failure.empty()) return failure;
    std::set<std::string> blocks;
    for (const auto& [name, text] : description.settings) {
        if (!zelvor::isSettingsBlockName(name) || !blocks.insert(name).second) {
            return "settings block \"" + name + "\" accepted, which the writer refuses";
        }
    }
    return {};
}

}  // namespace

std::string checkCaseDescription(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const cffwrite::DescriptionDocument document = cffwrite::readDescriptionDocument(text);
        if (!document.json) {
            return document.problems.empty() ? "no document and no problem"
                                             : checkProblems(document.problems, nullptr, "problem");
        }
        std::string failure = checkProblems(document.problems, nullptr, "problem");
        if (!failure.empty()) return failure;
        const cffwrite::ParsedDescription parsed = cffwrite::parseCaseDescription(*document.json);
        failure = checkProblems(parsed.errors, &*document.json, "error");
        if (failure.empty()) failure = checkProblems(parsed.warnings, &*document.json, "warning");
        if (failure.empty() && parsed.errors.empty() && document.problems.empty()) {
            failure = checkAccepted(parsed.description, *document.json);
        }
        return failure;
    } catch (const std::exception& e) {
        return std::string("exception left the description parser: ") + e.what();
    }
}

}  // namespace cffcheck
