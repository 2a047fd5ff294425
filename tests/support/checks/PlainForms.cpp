/*
 * Converts between the reader's containers and standard ones, so that checks can compare them with
 * == and print them.
 */
#include "tests/support/checks/PlainForms.h"

namespace cffcheck {

CatalogueMap asMap(const gtm::import::ZoneCatalogue& catalogue) {
    CatalogueMap map;
    catalogue.forEach([&map](std::int32_t id, const gtm::import::ZoneCatalogue::Entry& entry) {
        // The strings are copied, so the map outlives the catalogue. The end hint affects speed
        // only; a repeated id keeps its first entry.
        map.emplace_hint(map.end(), id, std::make_pair(std::string(entry.name), std::string(entry.type)));
    });
    return map;
}

IdSet asSet(gtm::import::MarkedZoneSet& zones) {
    IdSet ids;
    zones.forEach([&ids](std::int32_t id) { ids.insert(ids.end(), id); });
    return ids;
}

gtm::import::MarkedZoneSet markedZonesOf(const IdSet& ids) {
    gtm::import::MarkedZoneSet zones;
    for (const std::int32_t id : ids) {
        zones.insert(id);
    }
    return zones;
}

}  // namespace cffcheck
