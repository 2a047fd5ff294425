#include <cstdint>
#include <exception>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/ReferenceCatalogue.h"
#include "reader/ZoneCatalogue.h"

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
    return {};
}

}  // namespace cffcheck
