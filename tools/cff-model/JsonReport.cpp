/*
 * Each model is turned into one JSON object, and the finished objects are later wrapped with a
 * format version into a single document. The two steps are separate, so a caller can collect
 * entries file by file and print once at the end. Invalid UTF-8 stays in the entries and is dealt
 * with only when the document is written.
 */
#include "tools/cff-model/JsonReport.h"

namespace cffmodel {

using nlohmann::ordered_json;

// Raised whenever a field is renamed, removed or changes its meaning.
constexpr int kJsonFormatVersion = 1;

ordered_json modelToJson(const std::string& fileName, const gtm::host::CollectedModel& model) {
    ordered_json zones = ordered_json::array();
    // Face and cell zones share one array; "kind" is what tells them apart.
    for (const auto& zone : model.zones) {
        zones.push_back({{"id", zone.id},
                         {"kind", zone.kind},
                         {"name", zone.name},
                         {"type", zone.type},
                         {"value", zone.value}});
    }
    ordered_json links = ordered_json::array();
    for (const auto& link : model.links) {
        links.push_back({{"face_zone", link.faceZoneId}, {"cell_zone", link.cellZoneId}, {"side", link.side}});
    }
    ordered_json pairs = ordered_json::array();
    for (const auto& pair : model.pairs) {
        pairs.push_back({{"face_zone", pair.faceZoneId}, {"partner", pair.partnerId}, {"periodic", pair.periodic}});
    }

    ordered_json entry;
    entry["file"] = fileName;
    entry["zones"] = std::move(zones);
    entry["links"] = std::move(links);
    entry["pairs"] = std::move(pairs);
    // The key is present even when no size was reported, with null as its value. A reported -1 is
    // written as -1.
    entry["max_zone_size"] = model.maxZoneSize ? ordered_json(*model.maxZoneSize) : ordered_json(nullptr);
    entry["marked_zones"] = model.markedZones;
    return entry;
}

void writeJsonDocument(std::ostream& out, const std::vector<ordered_json>& files) {
    ordered_json document;
    document["version"] = kJsonFormatVersion;
    document["files"] = files;
    // The library's default error handler throws on invalid UTF-8, so one bad zone name would lose
    // the whole document.
    out << document.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace cffmodel
