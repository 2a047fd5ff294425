#include "reader/ZoneCatalogue.h"

#include <algorithm>

#include "cff/CffBase.h"
#include "cff/CffZoneStringInfoType.h"
#include "characterClasses.h"
#include "reader/ThreadRecord.h"

namespace gtm::import {
namespace {

constexpr std::string_view kThreadOpener = "(39 (";

// The first "(39 (" at or after from. It is found by its "9", the byte of it
// that settings text holds least often ("(" opens and " " separates every
// setting), and then compared whole; each "9" is looked at once.
std::size_t findThreadOpener(std::string_view text, std::size_t from) {
    constexpr std::size_t kNineAt = 2;
    for (std::size_t nine = text.find('9', from + kNineAt); nine != std::string_view::npos;
         nine = text.find('9', nine + 1)) {
        if (text.substr(nine - kNineAt).starts_with(kThreadOpener)) {
            return nine - kNineAt;
        }
    }
    return std::string_view::npos;
}

}  // namespace

void ZoneCatalogue::add(std::int32_t id, std::size_t type, std::size_t name) {
    const std::size_t distance = name - type;
    if (distance >= kFarName) {
        farNames_.emplace_back(type, name);
    }
    records_.add(Record{type, static_cast<std::uint32_t>(std::min<std::size_t>(distance, kFarName)), id});
}

std::string_view ZoneCatalogue::wordAt(std::size_t offset) const {
    // Every stored place lies inside a record's body, before its ")", so the
    // word ends inside the text.
    std::size_t end = offset;
    while (!kWordEnds.contains(text_[end])) {
        ++end;
    }
    return text_.substr(offset, end - offset);
}

ZoneCatalogue::Entry ZoneCatalogue::entryOf(const Record& record) const {
    std::uint64_t name = record.type + record.nameDistance;
    if (record.nameDistance == kFarName) {
        const auto far = std::lower_bound(farNames_.begin(), farNames_.end(), record.type,
                                          [](const auto& place, std::uint64_t type) { return place.first < type; });
        name = far->second;
    }
    return {wordAt(static_cast<std::size_t>(name)), wordAt(static_cast<std::size_t>(record.type))};
}

std::optional<ZoneCatalogue::Entry> ZoneCatalogue::find(std::int32_t id) const {
    const BlockVector<Record>& records = records_.values();
    if (records.empty()) {
        return std::nullopt;
    }
    // Ids numbered without gaps from the first one, as solvers number zones,
    // lie at the place their id gives; other ids are searched for.
    const std::int64_t place = std::int64_t{id} - records[0].id;
    if (place >= 0 && place < static_cast<std::int64_t>(records.size()) &&
        records[static_cast<std::size_t>(place)].id == id) {
        return entryOf(records[static_cast<std::size_t>(place)]);
    }
    const auto found = std::lower_bound(records.begin(), records.end(), id,
                                        [](const Record& record, std::int32_t key) { return record.id < key; });
    if (found == records.end() || found->id != id) {
        return std::nullopt;
    }
    return entryOf(*found);
}

ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue(text);
    // A body has its ")" exactly when it begins at or before the text's last
    // one; the scan ends at the first opener whose body has none. The record
    // is read up to that ")", wherever it is, without looking for it first.
    const std::size_t lastClose = text.rfind(')');
    for (std::size_t opener = findThreadOpener(text, 0); opener != std::string_view::npos;
         opener = findThreadOpener(text, opener + kThreadOpener.size())) {
        const std::size_t body = opener + kThreadOpener.size();
        if (lastClose == std::string_view::npos || body > lastClose) {
            break;
        }
        if (const auto record = readThreadRecord(text.substr(body))) {
            catalogue.add(record->id, static_cast<std::size_t>(record->type.data() - text.data()),
                          static_cast<std::size_t>(record->name.data() - text.data()));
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
