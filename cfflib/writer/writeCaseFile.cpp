/*
 * Lays a CaseDescription out as HDF5 groups and datasets through a RawCaseWriter. check() runs
 * before the file is created, so a refused description leaves a file already at the path
 * untouched. Face and cell zones share a set of columns with one row per zone, and face zones add
 * the lists of cell zones on their two sides. Settings blocks follow as byte datasets. Each group
 * is created before anything is written into it, since parents must exist.
 */
#include "cfflib/writer/writeCaseFile.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "cfflib/casefile/settingsBlockName.h"
#include "cfflib/writer/CffWriteError.h"
#include "cfflib/writer/RawCaseWriter.h"

namespace zelvor {
namespace {

// NUL padding needs no terminator, so a column exactly as wide as its longest text cuts nothing
// off.
constexpr StringPadding kTextPadding = StringPadding::NullPad;

// A block name for a message: a NUL shown as \0, since what() ends at the first one.
std::string shownName(const std::string& name) {
    std::string shown;
    for (const char c : name) {
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    return shown;
}

// Refuses what the reader could not give back exactly.
void check(const std::string& path, const CaseDescription& description) {
    // One map serves both loops below, so a face zone and a cell zone may not share an id either.
    std::unordered_map<std::int32_t, int> seen;
    const auto checkZone = [&](std::int32_t id, const std::string& name, const std::string& type) {
        if (!seen.emplace(id, 0).second) {
            throw CffWriteError(path, "zone id " + std::to_string(id) + " occurs twice");
        }
        // Trailing NULs would be taken for padding, so no NUL at all.
        if (name.find('\0') != std::string::npos) {
            throw CffWriteError(path, "the name of zone " + std::to_string(id) + " holds a NUL byte");
        }
        if (type.find('\0') != std::string::npos) {
            throw CffWriteError(path, "the type of zone " + std::to_string(id) + " holds a NUL byte");
        }
    };
    for (const CaseFaceZone& zone : description.faceZones) checkZone(zone.id, zone.name, zone.type);
    for (const CaseCellZone& zone : description.cellZones) checkZone(zone.id, zone.name, zone.type);

    std::unordered_map<std::string, int> blocks;
    for (const auto& [name, text] : description.settings) {
        // The name becomes a path component under /settings in writeCaseFile, so it is tested
        // before anything is written.
        if (!isSettingsBlockName(name)) {
            throw CffWriteError(path, "settings block name \"" + shownName(name) + "\" is empty or not a plain name");
        }
        if (!blocks.emplace(name, 0).second) {
            throw CffWriteError(path, "settings block \"" + name + "\" occurs twice");
        }
    }
}

// Writes one text per row; length matters only in the Fixed form.
void writeTexts(RawCaseWriter& out, const std::string& path, const std::vector<std::string>& texts, std::size_t length,
                ZoneStringForm form) {
    if (form == ZoneStringForm::Fixed) {
        out.writeFixedStrings(path, {texts.size()}, texts, length, kTextPadding, CharacterSet::Utf8);
        return;
    }
    // Every optional made here holds a value, so an empty text is stored as an empty string and
    // not as a null one.
    const std::vector<std::optional<std::string>> values(texts.begin(), texts.end());
    out.writeVariableStrings(path, {texts.size()}, values, CharacterSet::Utf8);
}

// Creates group and writes the columns that both zone types have. info and size are flattened zone
// by zone, so entry c of zone r lies at r * width + c, the row-major order that the {rows, width}
// dimensions call for.
template <typename Zone>
void writeCommonColumns(RawCaseWriter& out, const std::string& group, const std::vector<Zone>& zones,
                        ZoneStringForm form) {
    const std::uint64_t rows = zones.size();
    std::vector<std::int64_t> ids;
    std::vector<std::int64_t> info;
    std::vector<std::uint64_t> sizes;
    std::vector<std::string> names;
    std::vector<std::string> types;
    // Starts at 1 because an HDF5 fixed-length string type cannot have size 0, which no zones or
    // only empty names would otherwise give. Names of 2 and 4 bytes give 4.
    std::size_t nameLength = 1;
    std::size_t typeLength = 1;
    for (const Zone& zone : zones) {
        ids.push_back(zone.id);
        info.insert(info.end(), zone.info.begin(), zone.info.end());
        sizes.insert(sizes.end(), zone.size.begin(), zone.size.end());
        names.push_back(zone.name);
        types.push_back(zone.type);
        nameLength = std::max(nameLength, zone.name.size());
        typeLength = std::max(typeLength, zone.type.size());
    }
    // Taken from the array types and not from a zone, so the widths are right even when zones is
    // empty.
    constexpr auto infoWidth = std::tuple_size_v<decltype(Zone::info)>;
    constexpr auto sizeWidth = std::tuple_size_v<decltype(Zone::size)>;

    out.createGroup(group);
    out.writeIntegers(group + "/id", IntegerType::int32(), {rows}, ids);
    writeTexts(out, group + "/name", names, nameLength, form);
    writeTexts(out, group + "/type", types, typeLength, form);
    out.writeIntegers(group + "/info", IntegerType::int32(), {rows, infoWidth}, info);
    out.writeUnsignedIntegers(group + "/size", IntegerType::uint64(), {rows, sizeWidth}, sizes);
}

// Writes the lists of one side end to end, with offsets to cut them apart: zone i owns the cells
// from offsets[i] up to, but not including, offsets[i + 1]. Lists {5}, {} and {7, 8} give cells 5,
// 7, 8 and offsets 0, 1, 1, 3.
void writeSide(RawCaseWriter& out, const std::vector<CaseFaceZone>& zones, int side) {
    // The leading 0 makes one more offset than there are zones, so no zones still give a single 0.
    std::vector<std::uint64_t> offsets{0};
    std::vector<std::int64_t> cells;
    for (const CaseFaceZone& zone : zones) {
        const std::vector<std::int32_t>& list = side == 0 ? zone.cells0 : zone.cells1;
        cells.insert(cells.end(), list.begin(), list.end());
        offsets.push_back(cells.size());
    }
    const std::string name = "/zones/face/cells" + std::to_string(side);
    out.writeUnsignedIntegers(name + "_offsets", IntegerType::uint64(), {offsets.size()}, offsets);
    out.writeIntegers(name, IntegerType::int32(), {cells.size()}, cells);
}

}  // namespace

void writeCaseFile(const std::string& path, const CaseDescription& description, ZoneStringForm strings) {
    check(path, description);
    RawCaseWriter out(path);
    out.createGroup("/zones");
    // Must come before writeSide, which writes into the /zones/face group created here.
    writeCommonColumns(out, "/zones/face", description.faceZones, strings);
    writeSide(out, description.faceZones, 0);
    writeSide(out, description.faceZones, 1);
    writeCommonColumns(out, "/zones/cell", description.cellZones, strings);
    out.createGroup("/settings");
    for (const auto& [name, text] : description.settings) {
        out.writeBytes("/settings/" + name, text);
    }
    // An explicit close lets a late failure reach the caller; out's destructor would hide it.
    out.close();
}

}  // namespace zelvor
