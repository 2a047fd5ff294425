#include "reader/ZoneCatalogue.h"

#include <cstddef>
#include <string>
#include <tuple>

#include "cff/CffBase.h"
#include "literal/findLiteral.h"
#include "reader/FlatZoneCatalogue.h"
#include "reader/ThreadRecordFields.h"
#include "reader/forEachThreadRecord.h"
#include "reader/readZoneNameAndType.h"

namespace gtm::import {
namespace {

constexpr std::string_view kThreadRecordOpener = "(39 (";

}  // namespace

void forEachThreadRecord(std::string_view text, ThreadRecordVisitor visit, void* context) {
    // The first ")" at or after some earlier cursor. While it still lies at or
    // after the current cursor it is also the first one after the cursor, so
    // many openers that share one closer find it without searching again.
    // It starts below every cursor past an opener, so the first record
    // searches.
    std::size_t closer = 0;

    std::size_t cursor = 0;
    for (;;) {
        // The rest of the text is searched in place, from the cursor. An
        // opener right at the cursor is the first occurrence, so the search
        // is spared; openers nested back to back all take this.
        const std::string_view rest = text.substr(cursor);
        std::size_t offset = 0;
        if (!rest.starts_with(kThreadRecordOpener)) {
            offset = cfftext::findLiteral(rest, kThreadRecordOpener);
            if (offset == std::string_view::npos) {
                break;
            }
        }
        cursor += offset + kThreadRecordOpener.size();

        if (closer < cursor) {
            closer = text.find(')', cursor);
        }
        if (closer == std::string_view::npos) {
            break;
        }

        const ThreadRecordFields record = readThreadRecordFields(text.substr(cursor, closer - cursor));
        // A record without a readable id names no zone; storing it would
        // wipe a good entry with the same id.
        if (record.idRead) {
            visit(context, record);
        }
    }
}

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
