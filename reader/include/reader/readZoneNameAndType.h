#pragma once

#include <cstdint>
#include <string>

#include "cff/CffBase.h"
#include "cff/CffZoneStringInfoType.h"

namespace gtm::import {

// The provider's name and type of a zone, with whichever of the two it
// leaves empty taken from the zone's catalogue entry. Both strings are
// emptied first: the provider may add to what they hold, and leaves a string
// it has no value for as it is. findEntry(id) returns
// what reads like a pointer to the entry (a pair of name and type, as
// strings or views), false when there is none, and is asked only when a
// string is missing, so a caller can look entries up in its own catalogue.
template <typename FindEntry>
void readZoneNameAndType(const zelvor::CffBase& provider, std::int32_t zoneId, std::string& name, std::string& type,
                         FindEntry findEntry) {
    name.clear();
    type.clear();
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Name, name);
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Type, type);
    if (!name.empty() && !type.empty()) {
        return;
    }
    // An empty catalogue member would leave its field as it is: no write.
    if (const auto entry = findEntry(zoneId)) {
        if (name.empty() && !entry->first.empty()) {
            name = entry->first;
        }
        if (type.empty() && !entry->second.empty()) {
            type = entry->second;
        }
    }
}

}  // namespace gtm::import
