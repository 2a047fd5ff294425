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
    while (!isWhiteSpace(text_[end]) && text_[end] != ')') {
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
    const auto found = std::lower_bound(records.begin(), records.end(), id,
                                        [](const Record& record, std::int32_t key) { return record.id < key; });
    if (found == records.end() || found->id != id) {
        return std::nullopt;
    }
    return entryOf(*found);
}

ZoneCatalogue buildZoneCatalogue(std::string_view text) {
    ZoneCatalogue catalogue(text);
    // The first ")" at or after the body of the record being read. Bodies
    // begin further on from record to record, and a ")" found for one body
    // is the first one for every later body that begins at or before it, so
    // runs of openers that share one ")" search for it once.
    std::size_t close = 0;
    for (std::size_t opener = text.find(kThreadOpener); opener != std::string_view::npos;
         opener = text.find(kThreadOpener, opener + kThreadOpener.size())) {
        const std::size_t body = opener + kThreadOpener.size();
        if (close < body) {
            close = text.find(')', body);
            if (close == std::string_view::npos) {
                break;
            }
        }
        if (const auto record = readThreadRecord(text.substr(body, close - body))) {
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
