#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "reader/LatestPerKey.h"

namespace zelvor {
class CffBase;
}

namespace gtm::import {

// Zone id -> (name, type), read from the thread records of the
// "Thread Variables" settings block: an ordered map whose entries are views
// into the text it was built from, which must outlive it.
//
// Each record is kept as its id and where its type begins in the text, 16
// bytes however long the words are; the type and the name after it are read
// again from there when the entry is read, as the record's reading found
// them (up to white space or the record's ")"). Records
// that repeat an id are dropped as they come (LatestPerKey), so a catalogue
// holds at most 1.25 x 16 bytes per distinct id and a few blocks, while a
// text needs six bytes for an id ("(39 (" and a digit) and more for each of
// many distinct ones: about twice the text at most.
class ZoneCatalogue {
public:
    struct Entry {
        std::string_view name;
        std::string_view type;
    };

    ZoneCatalogue() = default;

    // The entry of id, if the catalogue holds one.
    std::optional<Entry> find(std::int32_t id) const;
    // Whether the catalogue holds id with exactly this type; the type is
    // compared in place, so the check costs the length of type, however long
    // the stored word is.
    bool hasType(std::int32_t id, std::string_view type) const;
    std::size_t size() const noexcept { return records_.values().size(); }
    bool empty() const noexcept { return records_.values().empty(); }

    // Calls visit(id, entry) for every entry, in ascending id order.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const Record& record : records_.values()) {
            visit(record.id, entryOf(record));
        }
    }

private:
    friend ZoneCatalogue buildZoneCatalogue(std::string_view text);

    // A stored record: where its type begins in the text (where reading
    // stopped, for a record without words).
    struct Record {
        std::uint64_t type;
        std::int32_t id;
    };

    // Type offsets follow the order of the records: a record's type lies
    // after every earlier opener, since the bytes before a type (white space,
    // a sign, digits) hold no opener.
    struct RecordTraits {
        static std::int32_t key(const Record& record) { return record.id; }
        static bool later(const Record& a, const Record& b) { return a.type > b.type; }
    };

    explicit ZoneCatalogue(std::string_view text) : text_(text) {}
    const Record* recordOf(std::int32_t id) const;
    Entry entryOf(const Record& record) const;

    std::string_view text_;
    LatestPerKey<Record, RecordTraits> records_;
};

// Reads every "(39 (" thread record of text: the last record of an id wins,
// and the scan ends at the first opener without a ")" after it. Linear in
// the length of text, whatever its content; raises nothing because of the
// content.
ZoneCatalogue buildZoneCatalogue(std::string_view text);

// Copies the entry of zoneId into name and type and returns true; returns
// false and leaves both alone when the catalogue does not hold the id.
bool lookupZone(const ZoneCatalogue& catalogue, std::int32_t zoneId, std::string& name, std::string& type);

// Name and type of a zone from the provider, into name and type, which the
// caller passes in empty; whichever of the two the provider leaves empty is
// taken from the catalogue.
void getZoneNameAndType(const zelvor::CffBase& provider, const ZoneCatalogue& catalogue, std::int32_t zoneId,
                        std::string& name, std::string& type);

}  // namespace gtm::import
