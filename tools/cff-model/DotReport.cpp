#include "tools/cff-model/DotReport.h"

#include <cstdint>
#include <map>
#include <vector>

#include "tools/cff-model/printable.h"
#include "cff-location-model/IModelSink.h"

namespace cffmodel {
namespace {

using gtm::host::CollectedModel;
using gtm::host::CollectedZone;

std::string cellNode(std::int32_t id) { return "\"cell " + std::to_string(id) + "\""; }
std::string faceNode(std::int32_t id) { return "\"face " + std::to_string(id) + "\""; }

// "name\ntype (id)", the label of a zone; a zone the reader did not report is
// known by its id alone.
std::string zoneLabel(std::int32_t id, const CollectedZone* zone) {
    std::string label = "\"";
    if (zone != nullptr) {
        label += dotQuoted(zone->name.empty() ? "-" : zone->name);
        label += "\\n";
        label += dotQuoted(zone->type.empty() ? "-" : zone->type);
        label += " (" + std::to_string(id) + ")";
    } else {
        label += std::to_string(id);
    }
    return label + "\"";
}

struct FaceSides {
    std::vector<std::int32_t> side0;
    std::vector<std::int32_t> side1;
};

}  // namespace

std::string dotQuoted(std::string_view text) {
    std::string out;
    for (const char c : printable(text)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            // Graphviz expands HTML entities in every string.
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

void writeDotGraph(std::ostream& out, const std::string& fileName, const CollectedModel& model) {
    std::map<std::int32_t, const CollectedZone*> faces;
    std::map<std::int32_t, const CollectedZone*> cells;
    std::vector<std::int32_t> faceOrder;
    std::vector<std::int32_t> cellOrder;
    for (const auto& zone : model.zones) {
        if (zone.kind == gtm::kFaceZoneKind && faces.emplace(zone.id, &zone).second) faceOrder.push_back(zone.id);
        if (zone.kind == gtm::kCellZoneKind && cells.emplace(zone.id, &zone).second) cellOrder.push_back(zone.id);
    }

    // Face zones in report order, then those that only turn up in links or
    // pairs (excluded zones still have their links reported).
    std::map<std::int32_t, FaceSides> sides;
    for (const auto id : faceOrder) sides[id];
    for (const auto& link : model.links) {
        auto [it, inserted] = sides.try_emplace(link.faceZoneId);
        if (inserted) faceOrder.push_back(link.faceZoneId);
        (link.side == 0 ? it->second.side0 : it->second.side1).push_back(link.cellZoneId);
        if (cells.try_emplace(link.cellZoneId, nullptr).second) cellOrder.push_back(link.cellZoneId);
    }
    for (const auto& pair : model.pairs) {
        for (const auto id : {pair.faceZoneId, pair.partnerId}) {
            if (sides.try_emplace(id).second) faceOrder.push_back(id);
        }
    }
    const auto faceZone = [&](std::int32_t id) -> const CollectedZone* {
        const auto it = faces.find(id);
        return it == faces.end() ? nullptr : it->second;
    };

    out << "graph \"" << dotQuoted(fileName) << "\" {\n";
    out << "  graph [label=\"" << dotQuoted(fileName) << "\", labelloc=t, fontname=\"Helvetica\"];\n";
    out << "  node [fontname=\"Helvetica\"];\n";
    out << "  edge [fontname=\"Helvetica\", fontsize=10];\n";

    for (const auto id : cellOrder) {
        const CollectedZone* zone = cells.at(id);
        out << "  " << cellNode(id) << " [shape=ellipse, label=" << zoneLabel(id, zone)
            << (zone == nullptr ? ", style=dashed" : "") << "];\n";
    }

    // A face zone's anchor is where a periodic edge attaches: its boundary
    // node, or for an interior face zone the first cell zone on its side 0.
    std::map<std::int32_t, std::string> anchors;
    for (const auto id : faceOrder) {
        const FaceSides& s = sides.at(id);
        const CollectedZone* zone = faceZone(id);
        const std::string label = zoneLabel(id, zone);
        if (!s.side0.empty() && !s.side1.empty()) {
            // Dotted, not dashed: dashed edges are periodic pairs.
            const char* style = zone == nullptr ? ", style=dotted" : "";
            for (const auto a : s.side0) {
                for (const auto b : s.side1) {
                    out << "  " << cellNode(a) << " -- " << cellNode(b) << " [label=" << label << style << "];\n";
                }
            }
            anchors[id] = cellNode(s.side0.front());
            continue;
        }
        out << "  " << faceNode(id) << " [shape=box, label=" << label << (zone == nullptr ? ", style=dashed" : "")
            << "];\n";
        for (const auto c : s.side0.empty() ? s.side1 : s.side0) {
            out << "  " << cellNode(c) << " -- " << faceNode(id) << ";\n";
        }
        anchors[id] = faceNode(id);
    }

    for (const auto& pair : model.pairs) {
        if (!pair.periodic) continue;
        out << "  " << anchors.at(pair.faceZoneId) << " -- " << anchors.at(pair.partnerId)
            << " [style=dashed, label=\"periodic\", constraint=false];\n";
    }
    out << "}\n";
}

}  // namespace cffmodel
