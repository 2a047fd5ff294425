/*
 * Collects the records that open with "(39 (" into a map from id to name and type, moving one
 * cursor through the text until no opener or closing parenthesis is left.
 */
#include "tests/support/checks/ReferenceCatalogue.h"

#include <cstdint>
#include <sstream>

namespace cffcheck {

CatalogueMap referenceCatalogue(const std::string& text) {
    static const std::string opener = "(39 (";
    CatalogueMap catalogue;
    std::size_t cursor = 0;
    for (;;) {
        const std::string remainder = text.substr(cursor);
        const std::size_t hit = remainder.find(opener);
        if (hit == std::string::npos) {
            break;
        }
        // Moving past the opener before anything can fail lets a skipped record still bring the
        // search forward.
        cursor += hit + opener.size();
        const std::size_t close = text.find(')', cursor);
        if (close == std::string::npos) {
            break;
        }
        std::istringstream body(text.substr(cursor, close - cursor));
        std::int32_t id = 0;
        std::string type;
        std::string name;
        if (!(body >> id)) {
            continue;
        }
        body >> type >> name;
        auto& entry = catalogue[id];
        // The record gives the type before the name, and a later record with the same id replaces
        // both.
        entry.first = name;
        entry.second = type;
    }
    return catalogue;
}

}  // namespace cffcheck
