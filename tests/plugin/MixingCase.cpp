/*
 * Builds one case description in memory and lists, as text, the sink calls that a build of it must
 * produce. The two helpers fill in a zone's identity, info slots, size and cells, and mixingCase
 * joins the zones with the settings strings. Description and list belong together: a changed id,
 * size or setting needs the matching change in the expected calls.
 */
#include "tests/plugin/MixingCase.h"

#include <cstdint>

#include "tests/support/at.h"

namespace cfftest {
namespace {

using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

zelvor::CaseFaceZone faceZone(std::int32_t id, std::string name, std::string type, std::int32_t partner,
                              std::int32_t value, std::uint64_t size, std::vector<std::int32_t> cells0,
                              std::vector<std::int32_t> cells1) {
    zelvor::CaseFaceZone zone;
    zone.id = id;
    zone.name = std::move(name);
    zone.type = std::move(type);
    at(zone.info, CffFaceZoneInfoType::PartnerZone) = partner;
    at(zone.info, CffFaceZoneInfoType::ReportedValue) = value;
    at(zone.size, CffZoneSizeType::ElementCount) = size;
    zone.cells0 = std::move(cells0);
    zone.cells1 = std::move(cells1);
    return zone;
}

zelvor::CaseCellZone cellZone(std::int32_t id, std::string name, std::uint64_t size) {
    zelvor::CaseCellZone zone;
    zone.id = id;
    zone.name = name;
    // The type repeats the name's text, so the name is copied first and moved only here; moving it
    // earlier would cost the type its text.
    zone.type = std::move(name);
    at(zone.size, CffZoneSizeType::ElementCount) = size;
    return zone;
}

}  // namespace

zelvor::CaseDescription mixingCase() {
    zelvor::CaseDescription description;
    description.faceZones.push_back(faceZone(3, "inlet", "velocity-inlet", 8, 0, 7, {5}, {}));
    description.faceZones.push_back(faceZone(8, "", "", 3, 2, 4, {5}, {6}));
    zelvor::CaseFaceZone hidden = faceZone(10, "hidden", "wall", 0, 0, 40, {6}, {});
    at(hidden.info, CffFaceZoneInfoType::Excluded) = 1;
    description.faceZones.push_back(hidden);
    description.cellZones.push_back(cellZone(5, "fluid", 12));
    description.cellZones.push_back(cellZone(6, "solid", 3));
    // Zone 8 gets its type and name from the first string. The length 17 is 12 characters, a line
    // break, two bytes, a line break and the literal's closing zero byte.
    description.settings = {
        {"Thread Variables", "(39 (8 periodic side-b))"},
        {"Tavorin Variables", "(x 69 ((a b 9)) (mesh/dual-cell-zones ((a 6 5) (b 7))))"},
        {"Location Model", std::string("origin 0 0 0\n\xC3\xA9\n", 17)},
    };
    return description;
}

// Order counts, as the logs are compared whole. Zones 3 and 8 name each other but give one pair;
// excluded zone 10 gives a link but no addZone, and its size 40 does not raise the maximum above
// 12.
const std::vector<std::string> kMixingCalls = {
    "addZone(3, inlet, 1, velocity-inlet, 0)",
    "addZone(8, side-b, 1, periodic, 2)",
    "addZone(5, fluid, 2, fluid, -1)",
    "addZone(6, solid, 2, solid, -1)",
    "addFaceCellLink(5, 3, 0)",
    "addZonePair(8, 3, true)",
    "addFaceCellLink(5, 8, 0)",
    "addFaceCellLink(6, 8, 1)",
    "addFaceCellLink(6, 10, 0)",
    "setMaxZoneSize(12)",
    "addMarkedZone(5)",
    "addMarkedZone(6)",
    "addMarkedZone(7)",
    "addMarkedZone(9)",
};

}  // namespace cfftest
