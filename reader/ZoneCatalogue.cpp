#include "reader/ZoneCatalogue.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "cff/CffBase.h"
#include "literal/findLiteral.h"
#include "reader/ThreadRecordFields.h"
#include "reader/readZoneNameAndType.h"

namespace gtm::import {
namespace {

constexpr std::string_view kThreadRecordOpener = "(39 (";

// Stores the record's words as the entry of its id, replacing an earlier
// one, and returns the entry; the strings are made only here. A right hint
// saves the tree descent: the end for an id beyond the largest (stepping
// past the last entry would climb the whole tree), else the place after the
// entry stored before.
ZoneCatalogue::iterator store(ZoneCatalogue& catalogue, ZoneCatalogue::iterator previous,
                              const ThreadRecordFields& record) {
    const bool beyondLargest = catalogue.empty() || catalogue.rbegin()->first < record.id;
    const auto hint = beyondLargest || previous == catalogue.end() ? catalogue.end() : std::next(previous);
    const auto at = catalogue.try_emplace(hint, record.id);
    at->second.first.assign(record.name);
    at->second.second.assign(record.type);
    return at;
}

}  // namespace

ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue;

    // The first ")" at or after some earlier cursor. While it still lies at or
    // after the current cursor it is also the first one after the cursor, so
    // many openers that share one closer find it without searching again.
    // It starts below every cursor past an opener, so the first record
    // searches.
    std::size_t closer = 0;

    // The entry stored last: thread records mostly come with ascending ids,
    // so the next one usually belongs right after it.
    auto last = catalogue.end();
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
        if (!record.idRead) {
            continue;
        }
        last = store(catalogue, last, record);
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
    readZoneNameAndType(provider, zoneId, name, type, [&catalogue](std::int32_t id) {
        const auto found = catalogue.find(id);
        return found == catalogue.end() ? nullptr : &found->second;
    });
}

}  // namespace gtm::import
