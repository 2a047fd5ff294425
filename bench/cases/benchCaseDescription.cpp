/*
 * Generates a synthetic case from index arithmetic and fixed-seed filler, so the same zone count
 * gives the same case each time. The two public functions differ only in the CaseShape they
 * choose; describe turns it into the zone tables, one thread record per zone and the settings
 * blocks. Names and types left blank in the tables are still written in the thread records, so
 * both places must follow the same rules. A change to the shared rules alters both kinds of case,
 * and then kGeneratorVersion and kRealCaseVersion both have to be raised.
 */
#include "bench/cases/benchCaseDescription.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/cases/settingsTexts.h"
#include "cff/CffCellZoneInfoType.h"
#include "cff/CffFaceZoneInfoType.h"
#include "cff/CffZoneSizeType.h"

namespace cffbench {
namespace {

using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

// What tells one kind of case from the other; the zone rules are shared.
struct CaseShape {
    std::size_t faceZones;
    std::size_t cellZones;
    std::string_view threadSettings;  // closes every thread record after "(39 (id type name 1)"
    std::size_t tavorinBytes;
    std::size_t dualCellGroups;
};

// The last three parentheses close the last setting, the settings list and the record that
// addThreadRecord opened.
constexpr std::string_view kShortThreadSettings = "(\n (thermal-bc . 0)\n (motion-bc . #f)))\n";
constexpr std::string_view kSolverThreadSettings =
    "(\n (thermal-bc . 0)\n (temperature . 300.)\n (heat-flux . 0.)\n (heat-generation-rate . 0.)\n"
    " (roughness-const . 0.5)\n (roughness-height . 0.)\n (shadow-id . -1)\n (motion-bc . #f)\n"
    " (velocity-spec . 0)\n (mixing-plane? . #f)\n (q-dot . 0.)))\n";

// Turns an enumerator into the index of its column in a zone's info or size array.
template <typename Enum>
constexpr std::size_t column(Enum kind) {
    return static_cast<std::size_t>(kind);
}

std::int32_t toId(std::size_t value) { return static_cast<std::int32_t>(value); }

// Face zone i (0-based) has id i + 1; cell zone i has id faceZones + i + 1,
// so ids are unique across both classes.
std::int32_t cellZoneId(const CaseShape& shape, std::size_t index) {
    // The remainder lets a caller pass an index of any size and still get an existing zone: with
    // 900 face and 100 cell zones, index 7919 gives 900 + 19 + 1 = 920. There must be at least one
    // cell zone.
    return toId(shape.faceZones + index % shape.cellZones + 1);
}

// Zones 10k and 10k + 1 are partners; every other pair is periodic.
bool isPaired(std::size_t i) { return i % 10 < 2; }
// Decided by the pair's number, i / 10, so that both partners agree: zones 0 and 1 are periodic,
// 10 and 11 are not, 20 and 21 are again.
bool isPeriodicPair(std::size_t i) { return (i / 10) % 2 == 0; }

std::string faceZoneType(std::size_t i) {
    if (isPaired(i)) return isPeriodicPair(i) ? "periodic" : "interface";
    return i % 3 == 0 ? "wall" : "interior";
}

void addThreadRecord(std::string& text, std::int32_t id, const std::string& type, const std::string& name,
                     std::string_view settings) {
    text += "(39 (" + std::to_string(id) + ' ' + type + ' ' + name + " 1)";
    text += settings;
}

zelvor::CaseFaceZone faceZone(const CaseShape& shape, std::size_t i) {
    zelvor::CaseFaceZone zone;
    zone.id = toId(i + 1);
    const std::string type = faceZoneType(i);
    zone.name = i % 4 == 0 ? "" : "face-" + std::to_string(zone.id);
    // Names and types are blanked on different cycles, so a zone can lack the name, the type, both
    // (i = 0, 20, 40) or neither.
    zone.type = i % 5 == 0 ? "" : type;
    zone.info[column(CffFaceZoneInfoType::ElementType)] = 3;
    zone.info[column(CffFaceZoneInfoType::Excluded)] = i % 50 == 49 ? 1 : 0;
    // Partners point at each other. The bound check matters for a last zone without a neighbour:
    // with 901 face zones, i = 900 would otherwise name id 902, which is the first cell zone.
    if (i % 10 == 0 && i + 1 < shape.faceZones) {
        zone.info[column(CffFaceZoneInfoType::PartnerZone)] = zone.id + 1;
    } else if (i % 10 == 1) {
        zone.info[column(CffFaceZoneInfoType::PartnerZone)] = zone.id - 1;
    }
    zone.info[column(CffFaceZoneInfoType::ReportedValue)] = toId(i % 7);
    // Between 1 and 10,000: i = 300 gives 11100 % 10000 + 1 = 1101.
    const std::uint64_t count = (i * 37) % 10000 + 1;
    zone.size[column(CffZoneSizeType::FirstIndex)] = 1;
    zone.size[column(CffZoneSizeType::LastIndex)] = count;
    zone.size[column(CffZoneSizeType::ElementCount)] = count;
    // One to three cell zones a side: i = 2 gets three in cells0 and one in cells1. The large
    // strides spread the links over the cell zones; with a single cell zone the same id is simply
    // repeated.
    for (std::size_t k = 0; k < 1 + i % 3; ++k) zone.cells0.push_back(cellZoneId(shape, i + k * 7919));
    for (std::size_t k = 0; k < 1 + (i + 1) % 3; ++k) zone.cells1.push_back(cellZoneId(shape, i + k * 104729 + 1));
    return zone;
}

zelvor::CaseCellZone cellZone(const CaseShape& shape, std::size_t i) {
    zelvor::CaseCellZone zone;
    zone.id = cellZoneId(shape, i);
    zone.name = i % 4 == 0 ? "" : "cell-" + std::to_string(zone.id);
    zone.type = i % 5 == 0 ? "" : (i % 2 == 0 ? "fluid" : "solid");
    zone.info[column(CffCellZoneInfoType::ElementType)] = 1;
    zone.info[column(CffCellZoneInfoType::Excluded)] = i % 97 == 96 ? 1 : 0;
    const std::uint64_t count = (i * 7919) % 100000 + 1;
    zone.size[column(CffZoneSizeType::LastIndex)] = count;
    zone.size[column(CffZoneSizeType::ElementCount)] = count;
    return zone;
}

// Solver settings with record 69 and the dual-cell-zones setting near the end,
// where a scan that stopped early would miss them.
std::string tavorinVariables(const CaseShape& shape) {
    const std::size_t bytes = shape.tavorinBytes;
    std::string dual = dualCellZonesWithGroups(shape.dualCellGroups);
    const std::string record69 = "(69 (fluid (5 fluid " + std::to_string(cellZoneId(shape, 0)) + " 1)))\n";
    std::string text;
    text.reserve(bytes);
    // The filler's size argument is a total for the whole text, not an amount to add. For 8,096
    // bytes this call stops at or just past 7,286, the two settings follow, and the second call
    // fills up the rest.
    appendSettingsFiller(text, bytes * 9 / 10);
    text += record69;
    text += dual;
    appendSettingsFiller(text, bytes);
    // Filler lines are kept whole, so the text may be longer than bytes by now; the max keeps the
    // resize from cutting it.
    text.resize(std::max(bytes, text.size()), '\n');
    return text;
}

zelvor::CaseDescription describe(const CaseShape& shape) {
    zelvor::CaseDescription description;
    std::string threads;
    for (std::size_t i = 0; i < shape.faceZones; ++i) {
        description.faceZones.push_back(faceZone(shape, i));
        // The reference points into the vector and is valid only until the next push_back.
        const zelvor::CaseFaceZone& zone = description.faceZones.back();
        addThreadRecord(threads, zone.id, faceZoneType(i), "face-" + std::to_string(zone.id), shape.threadSettings);
    }
    for (std::size_t i = 0; i < shape.cellZones; ++i) {
        description.cellZones.push_back(cellZone(shape, i));
        const zelvor::CaseCellZone& zone = description.cellZones.back();
        // The type must follow the same even and odd rule as cellZone, or table and record would
        // disagree.
        addThreadRecord(threads, zone.id, i % 2 == 0 ? "fluid" : "solid", "cell-" + std::to_string(zone.id),
                        shape.threadSettings);
    }
    description.settings.emplace_back("Location Model", "(location-model (version 1))\n");
    description.settings.emplace_back("Thread Variables", std::move(threads));
    description.settings.emplace_back("Tavorin Variables", tavorinVariables(shape));
    return description;
}

}  // namespace

zelvor::CaseDescription benchCaseDescription(std::size_t zones) {
    constexpr std::size_t kTavorinBytesPerZone = 32;
    constexpr std::size_t kSmallestTavorin = 64u * 1024u;
    // The 64 KiB floor applies up to 2,048 zones. The group count has no jump at its switch: it is
    // 100 below 10,000 zones, and 10,000 / 100 is 100 too.
    return describe({.faceZones = zones,
                     .cellZones = zones,
                     .threadSettings = kShortThreadSettings,
                     .tavorinBytes = std::max(kSmallestTavorin, zones * kTavorinBytesPerZone),
                     .dualCellGroups = zones < 10000 ? 100 : zones / 100});
}

zelvor::CaseDescription realShapeDescription(std::size_t zones) {
    constexpr std::size_t kTavorinBytesPerZone = 400;
    constexpr std::size_t kTavorinBase = 4u * 1024u;
    // zones must be at least 1, or zones - cells wraps. Ten zones give 9 face zones, 1 cell zone,
    // 4,096 + 4,000 = 8,096 bytes of settings and one group.
    const std::size_t cells = std::max<std::size_t>(1, zones / 10);
    return describe({.faceZones = zones - cells,
                     .cellZones = cells,
                     .threadSettings = kSolverThreadSettings,
                     .tavorinBytes = kTavorinBase + zones * kTavorinBytesPerZone,
                     .dualCellGroups = std::max<std::size_t>(1, zones / 100)});
}

}  // namespace cffbench
