#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace zelvor {
class CffBase;
}

namespace gtm::import {

// Zone id -> (name, type), built from the thread records of the
// "Thread Variables" settings block.
using ZoneCatalogue = std::map<std::int32_t, std::pair<std::string, std::string>>;

// Reads every "(39 (" thread record of text. Linear in the length of text,
// whatever its content; raises nothing because of the content.
ZoneCatalogue buildZoneCatalogue(std::string_view text);

// Copies the entry of zoneId into name and type and returns true; returns
// false and leaves both alone when the catalogue does not hold the id.
bool lookupZone(const ZoneCatalogue& catalogue, std::int32_t zoneId, std::string& name, std::string& type);

// Name and type of a zone from the provider, with whichever of the two the
// provider leaves empty filled from the catalogue.
void getZoneNameAndType(const zelvor::CffBase& provider, const ZoneCatalogue& catalogue, std::int32_t zoneId,
                        std::string& name, std::string& type);

}  // namespace gtm::import
