/*
 * Streams one file's model, or the error that replaced it, as a JSON object without building a
 * document first. writeModelJson writes the fields in a fixed order and uses writeArray for the
 * zones, links and pairs, each item on its own line. Commas are placed by hand, so the order of
 * the calls is part of the syntax. Neither writer ends with a line break; that is left to the
 * caller.
 */
#include "tools/report/writeModelJson.h"

#include "cff-location-model/IModelSink.h"
#include "tools/report/jsonString.h"

namespace cffreport {
namespace {

// The sink's kind numbers as words; a kind our reader never reports keeps
// its number so that nothing is lost.
void writeKind(std::ostream& out, std::int32_t kind) {
    if (kind == gtm::kFaceZoneKind) {
        out << "\"face\"";
    } else if (kind == gtm::kCellZoneKind) {
        out << "\"cell\"";
    } else {
        out << kind;
    }
}

// "name": [ item, item ] with one item per line, or [] when empty.
template <typename Items, typename WriteItem>
void writeArray(std::ostream& out, const std::string& indent, const char* name, const Items& items,
                WriteItem writeItem) {
    // name is written without escaping, so it must be plain text that needs none.
    out << indent << "  \"" << name << "\": [";
    if (items.empty()) {
        out << "],\n";
        return;
    }
    bool first = true;
    for (const auto& item : items) {
        out << (first ? "\n" : ",\n") << indent << "    ";
        writeItem(item);
        first = false;
    }
    // The comma is always written, here and for an empty array, so another field has to follow
    // each call.
    out << '\n' << indent << "  ],\n";
}

}  // namespace

void writeModelJson(std::ostream& out, const std::string& fileName, const gtm::host::CollectedModel& model,
                    const std::string& indent) {
    // The opening brace gets no indent, because the caller has already positioned it.
    out << "{\n" << indent << "  \"file\": ";
    writeJsonString(out, fileName);
    out << ",\n";
    writeArray(out, indent, "zones", model.zones, [&](const gtm::host::CollectedZone& zone) {
        out << "{\"id\": " << zone.id << ", \"kind\": ";
        writeKind(out, zone.kind);
        out << ", \"name\": ";
        writeJsonString(out, zone.name);
        out << ", \"type\": ";
        writeJsonString(out, zone.type);
        out << ", \"value\": " << zone.value << '}';
    });
    writeArray(out, indent, "links", model.links, [&](const gtm::host::CollectedLink& link) {
        out << "{\"face_zone\": " << link.faceZoneId << ", \"cell_zone\": " << link.cellZoneId
            << ", \"side\": " << link.side << '}';
    });
    writeArray(out, indent, "pairs", model.pairs, [&](const gtm::host::CollectedPair& pair) {
        out << "{\"face_zone\": " << pair.faceZoneId << ", \"partner\": " << pair.partnerId
            << ", \"periodic\": " << (pair.periodic ? "true" : "false") << '}';
    });
    out << indent << "  \"max_zone_size\": ";
    if (model.maxZoneSize) {
        out << *model.maxZoneSize;
    } else {
        out << "null";
    }
    out << ",\n" << indent << "  \"marked_zones\": [";
    // Kept on one line, unlike the arrays above, and without a trailing comma as the last field:
    // ids 3 and 7 give [3, 7], none gives [].
    for (std::size_t i = 0; i < model.markedZones.size(); ++i) out << (i > 0 ? ", " : "") << model.markedZones[i];
    out << "]\n" << indent << '}';
}

void writeErrorJson(std::ostream& out, const std::string& fileName, const CaseError& error) {
    out << "{\"file\": ";
    writeJsonString(out, fileName);
    out << ", \"error\": {\"kind\": \"" << errorKindName(error.kind()) << "\", \"message\": ";
    // JSON escaping comes on top of what printable did: a backslash in the file name is two in a
    // message from caseError and four in the output here, but only two in the "file" field.
    writeJsonString(out, error.what());
    out << "}}";
}

}  // namespace cffreport
