#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "reader/MarkedZoneSet.h"
#include "reader/ZoneCatalogue.h"

namespace cffcheck {

// The reader's compact containers in the plain forms their rules describe:
// the catalogue as an ordered map of id to (name, type), the marked zones as
// an ordered set. The reference routines give these forms, and the checks and
// tests compare the product's containers through them.
using CatalogueMap = std::map<std::int32_t, std::pair<std::string, std::string>>;
using IdSet = std::set<std::int32_t>;

CatalogueMap asMap(const gtm::import::ZoneCatalogue& catalogue);
IdSet asSet(gtm::import::MarkedZoneSet& zones);
// A marked-zone set holding ids.
gtm::import::MarkedZoneSet markedZonesOf(const IdSet& ids);

}  // namespace cffcheck
