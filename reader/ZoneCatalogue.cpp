#include "reader/ZoneCatalogue.h"

#include <algorithm>

#include "cff/CffBase.h"
#include "cff/CffZoneStringInfoType.h"
#include "characterClasses.h"
#include "reader/ThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::string_view kThreadOpener = "(39 (";

}  // namespace

const ZoneCatalogue::Record* ZoneCatalogue::recordOf(std::int32_t id) const {
    const BlockVector<Record>& records = records_.values();
    if (records.empty()) {
        return nullptr;
    }
    // Ids numbered without gaps from the first one, as solvers number zones,
    // lie at the place their id gives; other ids are searched for.
    const std::int64_t place = std::int64_t{id} - records[0].id;
    if (place >= 0 && place < static_cast<std::int64_t>(records.size()) &&
        records[static_cast<std::size_t>(place)].id == id) {
        return &records[static_cast<std::size_t>(place)];
    }
    const auto found = std::lower_bound(records.begin(), records.end(), id,
                                        [](const Record& record, std::int32_t key) { return record.id < key; });
    return found == records.end() || found->id != id ? nullptr : &*found;
}

ZoneCatalogue::Entry ZoneCatalogue::entryOf(const Record& record) const {
    // The words as the record's reading found them: the name is the word
    // after the type, and there is none without a type.
    auto pos = static_cast<std::size_t>(record.type);
    const std::string_view type = readWord(text_, pos);
    return {type.empty() ? type : readWord(text_, pos), type};
}

std::optional<ZoneCatalogue::Entry> ZoneCatalogue::find(std::int32_t id) const {
    const Record* record = recordOf(id);
    return record == nullptr ? std::nullopt : std::optional<Entry>(entryOf(*record));
}

bool ZoneCatalogue::hasType(std::int32_t id, std::string_view type) const {
    const Record* record = recordOf(id);
    if (record == nullptr) {
        return false;
    }
    // The stored type begins right at its place and ends at a word's end.
    const std::string_view rest = text_.substr(static_cast<std::size_t>(record->type));
    return !type.empty() && rest.starts_with(type) &&
           (rest.size() == type.size() || kWordEnds.contains(rest[type.size()]));
}

ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue(text);
    // A body has its ")" exactly when it begins at or before the text's last
    // one; the scan ends at the first opener whose body has none. The record
    // is read up to that ")", wherever it is, without looking for it first.
    const std::size_t lastClose = text.rfind(')');
    for (std::size_t opener = text.find(kThreadOpener); opener != std::string_view::npos;
         opener = text.find(kThreadOpener, opener + kThreadOpener.size())) {
        const std::size_t body = opener + kThreadOpener.size();
        if (lastClose == std::string_view::npos || body > lastClose) {
            break;
        }
        if (const auto record = readThreadRecord(text.substr(body))) {
            catalogue.records_.add({static_cast<std::uint64_t>(record->type.data() - text.data()), record->id});
        }
    }
    catalogue.records_.compact();
    return catalogue;
}

bool lookupZone(const ZoneCatalogue& catalogue, std::int32_t zoneId, std::string& name, std::string& type) {
    const auto entry = catalogue.find(zoneId);
    if (!entry) {
        return false;
    }
    name.assign(entry->name);
    type.assign(entry->type);
    return true;
}

void getZoneNameAndType(const zelvor::CffBase& provider, const ZoneCatalogue& catalogue, std::int32_t zoneId,
                        std::string& name, std::string& type) {
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Name, name);
    provider.getZoneStringInfo(zoneId, zelvor::CffZoneStringInfoType::Type, type);
    if (!name.empty() && !type.empty()) {
        return;
    }
    // A value the provider gave is never replaced.
    if (const auto entry = catalogue.find(zoneId)) {
        if (name.empty()) {
            name.assign(entry->name);
        }
        if (type.empty()) {
            type.assign(entry->type);
        }
    }
}

}  // namespace gtm::import
