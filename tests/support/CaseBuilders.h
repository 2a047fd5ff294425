#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cfflib/CaseDescription.h"

namespace cfftest {

// Short ways to describe the zones of a test case file; each setter names the
// attribute the reader uses.
class Face {
public:
    explicit Face(std::int32_t id, std::string name = {}, std::string type = {});
    Face& excluded(std::int32_t flag);
    Face& value(std::int32_t reported);
    Face& partner(std::int32_t partnerId);
    Face& size(std::uint64_t elements);
    Face& side0(std::vector<std::int32_t> cellZones);
    Face& side1(std::vector<std::int32_t> cellZones);
    operator zelvor::CaseFaceZone() const { return zone_; }

private:
    zelvor::CaseFaceZone zone_;
};

class Cell {
public:
    explicit Cell(std::int32_t id, std::string name = {}, std::string type = {});
    Cell& excluded(std::int32_t flag);
    Cell& elementType(std::int32_t value);
    Cell& size(std::uint64_t elements);
    operator zelvor::CaseCellZone() const { return zone_; }

private:
    zelvor::CaseCellZone zone_;
};

using Settings = std::vector<std::pair<std::string, std::string>>;

// A case description from its parts, any of which may be left empty.
zelvor::CaseDescription caseOf(std::vector<zelvor::CaseFaceZone> faces, std::vector<zelvor::CaseCellZone> cells = {},
                               Settings settings = {});
zelvor::CaseDescription settingsOnly(Settings settings);

}  // namespace cfftest
