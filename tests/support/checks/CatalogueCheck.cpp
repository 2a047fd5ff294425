#include <climits>
#include <cstdint>
#include <exception>
#include <set>
#include <sstream>
#include <string>

#include "reader/FlatZoneCatalogue.h"
#include "reader/ZoneCatalogue.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/ReferenceCatalogue.h"

namespace cffcheck {
namespace {

// Every id that the body of some opener in text starts with, whether or not
// the scan reaches that opener.
std::set<std::int32_t> idsAfterOpeners(const std::string& text) {
    std::set<std::int32_t> ids;
    for (std::size_t hit = text.find("(39 ("); hit != std::string::npos; hit = text.find("(39 (", hit + 1)) {
        const std::size_t body = hit + 5;
        const std::size_t close = text.find(')', body);
        if (close == std::string::npos) {
            break;
        }
        std::istringstream stream(text.substr(body, close - body));
        std::int32_t id = 0;
        if (stream >> id) {
            ids.insert(id);
        }
    }
    return ids;
}

// The build looks entries up in the flat catalogue itself: every id of the
// rules' catalogue gives its entry, and the ids next to them that the rules
// do not hold give none. described names the text in a finding.
std::string checkFlatLookups(const std::string& text, gtm::import::FlatZoneCatalogue::SlotPlacement placement,
                             const std::string& described, const gtm::import::ZoneCatalogue& expected) {
    const gtm::import::FlatZoneCatalogue flat(text, placement);
    if (flat.size() != expected.size()) {
        return "the flat catalogue of " + described + " holds " + std::to_string(flat.size()) +
               " entries, the rules give " + std::to_string(expected.size());
    }
    for (const auto& [id, entry] : expected) {
        const gtm::import::FoundZoneEntry found = flat.find(id);
        if (!found || found->first != entry.first || found->second != entry.second) {
            return "the flat catalogue of " + described + " gives id " + std::to_string(id) +
                   (!found
                        ? " no entry"
                        : " (" + quoted(std::string(found->first)) + ", " + quoted(std::string(found->second)) + ")");
        }
        for (const std::int64_t near : {std::int64_t{id} - 1, std::int64_t{id} + 1}) {
            const bool inRange = near >= INT32_MIN && near <= INT32_MAX;
            const auto nearId = static_cast<std::int32_t>(near);
            if (inRange && expected.count(nearId) == 0 && flat.find(nearId)) {
                return "the flat catalogue of " + described + " gives an entry for id " + std::to_string(near) +
                       ", which the rules do not hold";
            }
        }
    }
    return {};
}

}  // namespace

std::string checkCatalogue(const std::uint8_t* data, std::size_t size) {
    const std::string text = asText(data, size);
    gtm::import::ZoneCatalogue catalogue;
    try {
        catalogue = gtm::import::buildZoneCatalogue(text);
    } catch (const std::exception& error) {
        return "buildZoneCatalogue(" + quoted(text) + ") raised " + quoted(error.what());
    } catch (...) {
        return "buildZoneCatalogue(" + quoted(text) + ") raised a non-standard exception";
    }

    const std::set<std::int32_t> openerIds = idsAfterOpeners(text);
    for (const auto& entry : catalogue) {
        if (openerIds.count(entry.first) == 0) {
            return "buildZoneCatalogue(" + quoted(text) + ") holds id " + std::to_string(entry.first) +
                   ", which no \"(39 (\" record starts with";
        }
    }
    const gtm::import::ZoneCatalogue expected = referenceCatalogue(text);
    if (catalogue != expected) {
        return "buildZoneCatalogue(" + quoted(text) + ") gave " + describe(catalogue) + ", the rules give " +
               describe(expected);
    }
    // Large texts keep the flat catalogue's slot table in pages of its own
    // instead of on the heap; both must give the same entries.
    using Placement = gtm::import::FlatZoneCatalogue::SlotPlacement;
    std::string finding = checkFlatLookups(text, Placement::bySize, quoted(text), expected);
    if (finding.empty()) {
        finding =
            checkFlatLookups(text, Placement::reservedPages, quoted(text) + " (slots in reserved pages)", expected);
    }
    return finding;
}

}  // namespace cffcheck
