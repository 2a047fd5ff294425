#include "tests/support/SampleCases.h"

#include "reader/SettingsBlocks.h"

namespace cfftest {

const std::string kLocationModelText(200, 'L');

zelvor::CaseDescription smallCase() {
    zelvor::CaseFaceZone inlet;
    inlet.id = 3;
    inlet.info[static_cast<std::size_t>(zelvor::CffFaceZoneInfoType::PartnerZone)] = 8;
    inlet.size[static_cast<std::size_t>(zelvor::CffZoneSizeType::ElementCount)] = 7;
    inlet.cells0 = {5, 5};
    inlet.cells1 = {6};
    zelvor::CaseFaceZone shadow;
    shadow.id = 8;
    shadow.name = "shadow";
    shadow.type = "periodic";
    shadow.info[static_cast<std::size_t>(zelvor::CffFaceZoneInfoType::Excluded)] = 1;
    shadow.cells0 = {6};
    zelvor::CaseCellZone core;
    core.id = 5;
    core.name = "a cell zone name longer than any short-string buffer";
    core.type = "fluid";
    core.size[static_cast<std::size_t>(zelvor::CffZoneSizeType::ElementCount)] = 12;
    zelvor::CaseCellZone shell;
    shell.id = 6;

    zelvor::CaseDescription description;
    description.faceZones = {inlet, shadow};
    description.cellZones = {core, shell};
    description.settings = {
        {gtm::import::kThreadVariablesBlock, "(39 (3 wall inlet-from-the-catalogue)(39 (8 periodic shadow)"},
        {gtm::import::kTavorinVariablesBlock, "(69 ((1 fluid 40 1)) (mesh/dual-cell-zones ((a 9 2) (b 40))))"},
        {gtm::import::kLocationModelBlock, kLocationModelText},
    };
    return description;
}

}  // namespace cfftest
