/*
 * Builds a zone catalogue from the input text and tests it in three stages, stopping at the first
 * failure. Each id must come from the body of an opener, the contents must equal the reference
 * catalogue, and find must agree with that reference. The lookups come last, so a mismatch there
 * points to find and not to the contents.
 */
#include <climits>
#include <cstdint>
#include <exception>
#include <set>
#include <sstream>
#include <string>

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
    // The search resumes one character further, not behind the body, so an opener nested in
    // another's body is seen too.
    for (std::size_t hit = text.find("(39 ("); hit != std::string::npos; hit = text.find("(39 (", hit + 1)) {
        // The opener is five characters long, so "(39 (7 wall inlet)" gives the body "7 wall
        // inlet" and the id 7.
        const std::size_t body = hit + 5;
        const std::size_t close = text.find(')', body);
        if (close == std::string::npos) {
            // With no closing parenthesis after this opener, no later one can have any either.
            break;
        }
        std::istringstream stream(text.substr(body, close - body));
        std::int32_t id = 0;
        // A body that does not start with a number fitting 32 bits adds no id.
        if (stream >> id) {
            ids.insert(id);
        }
    }
    return ids;
}

// The build looks entries up with find: every id of the rules' catalogue
// gives its entry, and the ids next to them that the rules do not hold give
// none.
std::string checkLookups(const gtm::import::ZoneCatalogue& catalogue, const std::string& described,
                         const CatalogueMap& expected) {
    for (const auto& [id, entry] : expected) {
        const auto found = catalogue.find(id);
        if (!found || found->name != entry.first || found->type != entry.second) {
            return "the catalogue of " + described + " finds for id " + std::to_string(id) +
                   (!found ? " no entry"
                           : " (" + quoted(std::string(found->name)) + ", " + quoted(std::string(found->type)) + ")");
        }
        // Widened to 64 bits, since the neighbour of INT32_MIN or INT32_MAX would overflow the id
        // type; inRange then keeps such a value from being looked up.
        for (const std::int64_t near : {std::int64_t{id} - 1, std::int64_t{id} + 1}) {
            const bool inRange = near >= INT32_MIN && near <= INT32_MAX;
            const auto nearId = static_cast<std::int32_t>(near);
            if (inRange && expected.count(nearId) == 0 && catalogue.find(nearId)) {
                return "the catalogue of " + described + " finds an entry for id " + std::to_string(near) +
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

    const CatalogueMap got = asMap(catalogue);
    const std::set<std::int32_t> openerIds = idsAfterOpeners(text);
    for (const auto& entry : got) {
        if (openerIds.count(entry.first) == 0) {
            return "buildZoneCatalogue(" + quoted(text) + ") holds id " + std::to_string(entry.first) +
                   ", which no \"(39 (\" record starts with";
        }
    }
    const CatalogueMap expected = referenceCatalogue(text);
    // The size is compared separately because asMap folds repeated ids into one entry, which would
    // hide a duplicate in the catalogue.
    if (got != expected || catalogue.size() != expected.size()) {
        return "buildZoneCatalogue(" + quoted(text) + ") gave " + describe(got) + ", the rules give " +
               describe(expected);
    }
    return checkLookups(catalogue, quoted(text), expected);
}

}  // namespace cffcheck
