#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cfflib/writer/CaseDescription.h"

namespace cfftest {

// Short ways to describe the zones of a test case file, written with
// writeCaseFile; each setter names the column the reader uses. Columns left
// unset are 0. For files the writer would refuse to make, see TestCaseFile.
template <typename Self, typename Zone>
class ZoneBuilder {
public:
    Self& size(std::uint64_t elements) { return sizeColumn(zelvor::CffZoneSizeType::ElementCount, elements); }
    Self& indices(std::uint64_t first, std::uint64_t last) {
        sizeColumn(zelvor::CffZoneSizeType::FirstIndex, first);
        return sizeColumn(zelvor::CffZoneSizeType::LastIndex, last);
    }
    Self& nodes(std::uint64_t count) { return sizeColumn(zelvor::CffZoneSizeType::NodeCount, count); }
    operator Zone() const { return zone_; }

protected:
    ZoneBuilder(std::int32_t id, std::string name, std::string type) {
        zone_.id = id;
        zone_.name = std::move(name);
        zone_.type = std::move(type);
    }

    template <typename Column>
    Self& infoColumn(Column column, std::int32_t value) {
        zone_.info[static_cast<std::size_t>(column)] = value;
        return static_cast<Self&>(*this);
    }

    Zone zone_;

private:
    Self& sizeColumn(zelvor::CffZoneSizeType column, std::uint64_t value) {
        zone_.size[static_cast<std::size_t>(column)] = value;
        return static_cast<Self&>(*this);
    }
};

class Face : public ZoneBuilder<Face, zelvor::CaseFaceZone> {
public:
    explicit Face(std::int32_t id, std::string name = {}, std::string type = {});
    Face& elementType(std::int32_t value);
    Face& excluded(std::int32_t flag);
    Face& value(std::int32_t reported);
    Face& partner(std::int32_t partnerId);
    Face& side0(std::vector<std::int32_t> cellZones);
    Face& side1(std::vector<std::int32_t> cellZones);
};

class Cell : public ZoneBuilder<Cell, zelvor::CaseCellZone> {
public:
    explicit Cell(std::int32_t id, std::string name = {}, std::string type = {});
    Cell& elementType(std::int32_t value);
    Cell& excluded(std::int32_t flag);
};

using Settings = std::vector<std::pair<std::string, std::string>>;

// A case description from its parts, any of which may be left empty.
zelvor::CaseDescription caseOf(std::vector<zelvor::CaseFaceZone> faces, std::vector<zelvor::CaseCellZone> cells = {},
                               Settings settings = {});
zelvor::CaseDescription settingsOnly(Settings settings);

}  // namespace cfftest
