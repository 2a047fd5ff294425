#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/MarkedZoneSet.h"

namespace zelvor {
class CffFileProvider;
}

namespace gtm::import {

// Each scan reads the "Tavorin Variables" block of the provider and inserts
// the ids it finds. A token that is not a 32-bit integer raises
// std::invalid_argument("invalid stoi argument") or
// std::out_of_range("stoi argument out of range"); ids inserted before stay.
void collectRecord69Zone(zelvor::CffFileProvider& provider, MarkedZoneSet& zones);
void collectDualCellZones(zelvor::CffFileProvider& provider, MarkedZoneSet& zones);

// The same scans over a text already in memory. The host's scanner searches
// the whole text once, as the string it is; the rest of a scan reads from
// cursors into it.
void collectRecord69ZoneInText(const std::string& text, MarkedZoneSet& zones);
void collectDualCellZonesInText(const std::string& text, MarkedZoneSet& zones);

// The same scans appending the ids to a list in text order, repeats kept, for
// a caller that makes the list ascending and unique once (sortUniqueZoneIds)
// rather than paying a tree insertion per id. On an error the list holds the
// ids converted before it, as the set would.
void collectRecord69ZoneInText(const std::string& text, std::vector<std::int32_t>& ids);
void collectDualCellZonesInText(const std::string& text, std::vector<std::int32_t>& ids);

}  // namespace gtm::import
