#include "reader/ZoneCatalogue.h"

#include <string>
#include <tuple>

#include "cff/CffBase.h"
#include "reader/FlatZoneCatalogue.h"
#include "reader/readZoneNameAndType.h"

namespace gtm::import {

// The flat catalogue already holds the last record of each id in id order,
// so every entry goes to the end of the map, without a search.
ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue;
    const FlatZoneCatalogue flat(text);
    flat.forEach([&catalogue](std::int32_t id, const FlatZoneCatalogue::Entry& entry) {
        catalogue.emplace_hint(catalogue.end(), std::piecewise_construct, std::forward_as_tuple(id),
                               std::forward_as_tuple(entry.first, entry.second));
    });
    return catalogue;
}

bool lookupZone(const ZoneCatalogue& catalogue, std::int32_t zoneId, std::string& name, std::string& type) {
    const auto found = catalogue.find(zoneId);
    if (found == catalogue.end()) {
        return false;
    }
    name = found->second.first;
    type = found->second.second;
    return true;
}

void getZoneNameAndType(const zelvor::CffBase& provider, const ZoneCatalogue& catalogue, std::int32_t zoneId,
                        std::string& name, std::string& type) {
    readZoneNameAndType(provider, zoneId, name, type, [&catalogue](std::int32_t id) {
        const auto found = catalogue.find(id);
        return found == catalogue.end() ? nullptr : &found->second;
    });
}

}  // namespace gtm::import
