#include "tools/cff-model/DotReport.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "cff-location-model/IModelSink.h"
#include "tools/report/printable.h"

namespace cffmodel {
namespace {

using gtm::host::CollectedModel;
using gtm::host::CollectedZone;

// Node names: "<file number> cell <id>", unique across the clusters.
std::string node(const std::string& file, const char* kind, std::int32_t id) {
    return "\"" + file + " " + kind + " " + std::to_string(id) + "\"";
}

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
    for (const char c : cffreport::printable(text)) {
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

DotGraph::DotGraph(std::ostream& out) : out_(out) {
    out_ << "digraph \"zones\" {\n";
    out_ << "  graph [fontname=\"Helvetica\"];\n";
    out_ << "  node [fontname=\"Helvetica\"];\n";
    out_ << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
}

void DotGraph::finish() { out_ << "}\n"; }

void DotGraph::addFile(const std::string& fileName, const CollectedModel& model) {
    writeDotCluster(out_, std::to_string(files_++), fileName, model);
}

void DotGraph::addCluster(std::string_view cluster) {
    const std::string number = std::to_string(files_++);
    for (std::size_t at = 0; at < cluster.size();) {
        const std::size_t mark = std::min(cluster.find(kClusterNumberMark, at), cluster.size());
        out_.write(cluster.data() + at, static_cast<std::streamsize>(mark - at));
        if (mark < cluster.size()) out_ << number;
        at = mark + 1;
    }
}

void writeDotCluster(std::ostream& out, const std::string& file, const std::string& fileName,
                     const CollectedModel& model) {
    const auto cellNode = [&file](std::int32_t id) { return node(file, "cell", id); };
    const auto faceNode = [&file](std::int32_t id) { return node(file, "face", id); };
    std::map<std::int32_t, const CollectedZone*> faces;
    std::map<std::int32_t, const CollectedZone*> cells;
    std::vector<std::int32_t> faceOrder;
    std::vector<std::int32_t> cellOrder;
    for (const auto& zone : model.zones) {
        if (zone.kind == gtm::kFaceZoneKind && faces.emplace(zone.id, &zone).second) faceOrder.push_back(zone.id);
        if (zone.kind == gtm::kCellZoneKind && cells.emplace(zone.id, &zone).second) cellOrder.push_back(zone.id);
    }

    // Face zones in report order, then those that only turn up in links
    // (excluded zones still have their links reported).
    std::map<std::int32_t, FaceSides> sides;
    for (const auto id : faceOrder) sides[id];
    for (const auto& link : model.links) {
        auto [it, inserted] = sides.try_emplace(link.faceZoneId);
        if (inserted) faceOrder.push_back(link.faceZoneId);
        (link.side == 0 ? it->second.side0 : it->second.side1).push_back(link.cellZoneId);
        if (cells.try_emplace(link.cellZoneId, nullptr).second) cellOrder.push_back(link.cellZoneId);
    }
    const auto faceZone = [&](std::int32_t id) -> const CollectedZone* {
        const auto it = faces.find(id);
        return it == faces.end() ? nullptr : it->second;
    };

    out << "  subgraph \"cluster_" << file << "\" {\n";
    out << "    label=\"" << dotQuoted(fileName) << "\";\n";
    out << "    labelloc=t;\n";

    for (const auto id : cellOrder) {
        const CollectedZone* zone = cells.at(id);
        out << "    " << cellNode(id) << " [shape=ellipse, label=" << zoneLabel(id, zone)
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
                    out << "    " << cellNode(a) << " -> " << cellNode(b) << " [label=" << label << style << "];\n";
                }
            }
            anchors[id] = cellNode(s.side0.front());
            continue;
        }
        out << "    " << faceNode(id) << " [shape=box, label=" << label << (zone == nullptr ? ", style=dashed" : "")
            << "];\n";
        // Edges run from side 0 to side 1, with the face zone between.
        for (const auto c : s.side0) out << "    " << cellNode(c) << " -> " << faceNode(id) << ";\n";
        for (const auto c : s.side1) out << "    " << faceNode(id) << " -> " << cellNode(c) << ";\n";
        anchors[id] = faceNode(id);
    }

    // A partner that is no zone of this file (neither reported nor linked)
    // has nothing to attach to and is left out rather than invented.
    for (const auto& pair : model.pairs) {
        const auto from = anchors.find(pair.faceZoneId);
        const auto to = anchors.find(pair.partnerId);
        if (!pair.periodic || from == anchors.end() || to == anchors.end()) continue;
        out << "    " << from->second << " -> " << to->second
            << " [dir=none, style=dashed, label=\"periodic\", constraint=false];\n";
    }
    out << "  }\n";
}

}  // namespace cffmodel
