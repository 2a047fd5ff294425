#include "tools/cff-model/TextReport.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cff-location-model/IModelSink.h"
#include "tools/cff-model/Table.h"
#include "tools/report/printable.h"

namespace cffmodel {
namespace {

using gtm::host::CollectedModel;
using Align = Table::Align;

// An empty name or type would leave a gap that reads like a missing column.
std::string cell(const std::string& text) { return text.empty() ? "-" : cffreport::printable(text); }

void printSection(std::ostream& out, const std::string& title, const Table& table) {
    if (table.empty()) {
        out << title << ": none\n";
        return;
    }
    out << title << '\n';
    table.print(out, "  ");
}

void printZones(std::ostream& out, const CollectedModel& model) {
    Table faces({{"id", Align::Right}, {"name"}, {"type"}, {"value", Align::Right}});
    Table cells({{"id", Align::Right}, {"name"}, {"type"}});
    Table others({{"id", Align::Right}, {"kind", Align::Right}, {"name"}, {"type"}, {"value", Align::Right}});
    for (const auto& zone : model.zones) {
        if (zone.kind == gtm::kFaceZoneKind) {
            faces.addRow({std::to_string(zone.id), cell(zone.name), cell(zone.type), std::to_string(zone.value)});
        } else if (zone.kind == gtm::kCellZoneKind) {
            cells.addRow({std::to_string(zone.id), cell(zone.name), cell(zone.type)});
        } else {
            others.addRow({std::to_string(zone.id), std::to_string(zone.kind), cell(zone.name), cell(zone.type),
                           std::to_string(zone.value)});
        }
    }
    printSection(out, "face zones", faces);
    printSection(out, "cell zones", cells);
    // Our reader reports only the two kinds; a reader that reports others
    // still has them shown rather than dropped.
    if (!others.empty()) printSection(out, "zones of other kinds", others);
}

std::string joinIds(const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return "-";
    std::string text;
    for (const auto id : ids) {
        if (!text.empty()) text += ", ";
        text += std::to_string(id);
    }
    return text;
}

void printLinks(std::ostream& out, const CollectedModel& model) {
    // The first face zone of an id names its row. Hashed: the rows follow
    // the links' order, not the ids'.
    std::unordered_map<std::int32_t, const std::string*> faceNames;
    faceNames.reserve(model.zones.size());
    for (const auto& zone : model.zones) {
        if (zone.kind == gtm::kFaceZoneKind) faceNames.emplace(zone.id, &zone.name);
    }

    // One row per face zone, in the order its first link arrived. Links with
    // a side other than 0 or 1 get a table of their own below.
    struct Sides {
        std::vector<std::int32_t> side[2];
    };
    std::vector<std::int32_t> order;
    std::unordered_map<std::int32_t, Sides> sides;
    sides.reserve(faceNames.size());
    bool otherSides = false;
    for (const auto& link : model.links) {
        auto [it, inserted] = sides.try_emplace(link.faceZoneId);
        if (inserted) order.push_back(link.faceZoneId);
        if (link.side == 0 || link.side == 1) {
            it->second.side[static_cast<std::size_t>(link.side)].push_back(link.cellZoneId);
        } else {
            otherSides = true;
        }
    }

    Table table({{"face zone", Align::Right}, {"name"}, {"side 0"}, {"side 1"}});
    for (const auto faceZoneId : order) {
        const auto name = faceNames.find(faceZoneId);
        const Sides& s = sides.at(faceZoneId);
        table.addRow({std::to_string(faceZoneId), name == faceNames.end() ? "(not reported)" : cell(*name->second),
                      joinIds(s.side[0]), joinIds(s.side[1])});
    }
    printSection(out, "links", table);
    if (otherSides) {
        Table odd({{"cell zone", Align::Right}, {"face zone", Align::Right}, {"side", Align::Right}});
        for (const auto& link : model.links) {
            if (link.side != 0 && link.side != 1) {
                odd.addRow(
                    {std::to_string(link.cellZoneId), std::to_string(link.faceZoneId), std::to_string(link.side)});
            }
        }
        printSection(out, "links with other sides", odd);
    }
}

void printPairs(std::ostream& out, const CollectedModel& model) {
    Table table({{"face zone", Align::Right}, {"partner", Align::Right}, {"periodic"}});
    for (const auto& pair : model.pairs) {
        table.addRow({std::to_string(pair.faceZoneId), std::to_string(pair.partnerId), pair.periodic ? "yes" : "no"});
    }
    printSection(out, "pairs", table);
}

}  // namespace

void writeTextReport(std::ostream& out, const std::string& fileName, const CollectedModel& model) {
    out << "case file " << cffreport::printable(fileName) << '\n';
    printZones(out, model);
    printLinks(out, model);
    printPairs(out, model);

    // -1 is what a reader reports when no zone counted towards the maximum.
    out << "largest zone size: ";
    if (model.maxZoneSize && *model.maxZoneSize != -1) {
        out << *model.maxZoneSize << '\n';
    } else {
        out << "none\n";
    }

    out << "marked zones: ";
    if (model.markedZones.empty()) {
        out << "none\n";
    } else {
        for (std::size_t i = 0; i < model.markedZones.size(); ++i) out << (i > 0 ? " " : "") << model.markedZones[i];
        out << '\n';
    }
}

}  // namespace cffmodel
