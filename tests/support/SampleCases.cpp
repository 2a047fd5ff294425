/*
 * Builds two case descriptions from chained Face and Cell builders plus a list of settings blocks,
 * each a name with its text. The first sets only a few columns per zone, while the second sends
 * its zones through helpers that fill the columns and derive some of them from the zone id.
 */
#include "tests/support/SampleCases.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "reader/SettingsBlocks.h"
#include "tests/support/CaseBuilders.h"

namespace cfftest {
namespace {

// Every column filled, with values that differ from zone to zone.
Face richFace(std::int32_t id, const char* name, const char* type, std::int32_t partner,
              std::vector<std::int32_t> cells0, std::vector<std::int32_t> cells1) {
    // Value and size follow from the id, so a mixed-up row shows: id 3 gives 30 and 21, id 11
    // gives 110 and 77.
    return Face(id, name, type)
        .elementType(1)
        .partner(partner)
        .value(id * 10)
        .indices(1, 100)
        .nodes(50)
        .size(static_cast<std::uint64_t>(id) * 7)
        .side0(std::move(cells0))
        .side1(std::move(cells1));
}

Cell richCell(std::int32_t id, const char* name, const char* type) {
    return Cell(id, name, type).elementType(2).indices(1, 500).nodes(200).size(static_cast<std::uint64_t>(id) * 11);
}

}  // namespace

// Built during static initialization, so smallCase() must not be called from another file's static
// initializer.
const std::string kLocationModelText(200, 'L');

zelvor::CaseDescription smallCase() {
    return caseOf(
        {Face(3).partner(8).size(7).side0({5, 5}).side1({6}), Face(8, "shadow", "periodic").excluded(1).side0({6})},
        {Cell(5, "a cell zone name longer than any short-string buffer", "fluid").size(12), Cell(6)},
        {
            {gtm::import::kThreadVariablesBlock, "(39 (3 wall inlet-from-the-catalogue)(39 (8 periodic shadow)"},
            {gtm::import::kTavorinVariablesBlock, "(69 ((1 fluid 40 1)) (mesh/dual-cell-zones ((a 9 2) (b 40))))"},
            {gtm::import::kLocationModelBlock, kLocationModelText},
        });
}

zelvor::CaseDescription richCase() {
    // Faces 3 and 8 name each other as partner; face 11 has no name or type of its own, only a
    // catalogue record.
    return caseOf(
        {richFace(3, "inlet", "velocity-inlet", 8, {5}, {}), richFace(8, "shadow", "periodic", 3, {5, 5, 6}, {6}),
         richFace(11, "", "", 0, {}, {6})},
        {richCell(5, "core", "fluid"), richCell(6, "", "solid")},
        {
            {gtm::import::kLocationModelBlock, "(location-model (version 2))"},
            {gtm::import::kThreadVariablesBlock, "(39 (3 velocity-inlet inlet 1)(39 (6 solid shell 0)(39 (11 wall w)"},
            {gtm::import::kTavorinVariablesBlock, "(69 ((1 fluid 5 1)) (mesh/dual-cell-zones ((a 5 6))))"},
        });
}

}  // namespace cfftest
