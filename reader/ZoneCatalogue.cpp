#include "reader/ZoneCatalogue.h"

#include <cstddef>
#include <string>

#include "cff/CffBase.h"
#include "cff/CffZoneStringInfoType.h"
#include "reader/Scanner.h"
#include "reader/ThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::string_view kThreadRecordOpener = "(39 (";

}  // namespace

ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue;
    const Scanner scanner{std::string(kThreadRecordOpener)};

    // The first ")" at or after some earlier cursor. While it still lies at or
    // after the current cursor it is also the first one after the cursor, so
    // many openers that share one closer find it without searching again.
    std::size_t closer = std::string_view::npos;
    bool closerKnown = false;

    std::size_t cursor = 0;
    for (;;) {
        std::uint64_t offset = 0;
        if (!scanner.search(text.substr(cursor), offset, false)) {
            break;
        }
        cursor += static_cast<std::size_t>(offset) + kThreadRecordOpener.size();

        if (!closerKnown || closer < cursor) {
            closer = text.find(')', cursor);
            closerKnown = true;
        }
        if (closer == std::string_view::npos) {
            break;
        }

        const ThreadRecord record = parseThreadRecord(text.substr(cursor, closer - cursor));
        // A record without a readable id names no zone; storing it would
        // wipe a good entry with the same id.
        if (!record.idRead) {
            continue;
        }
        auto& entry = catalogue[record.id];
        entry.first = record.name;
        entry.second = record.type;
    }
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
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Name, name);
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Type, type);
    if (!name.empty() && !type.empty()) {
        return;
    }
    std::string catalogueName;
    std::string catalogueType;
    if (!lookupZone(catalogue, zoneId, catalogueName, catalogueType)) {
        return;
    }
    if (name.empty()) {
        name = catalogueName;
    }
    if (type.empty()) {
        type = catalogueType;
    }
}

}  // namespace gtm::import
