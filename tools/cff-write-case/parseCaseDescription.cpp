/*
 * Turns a JSON document into a CaseDescription, collecting problems instead of stopping at the
 * first. A Checker tests the values, records errors and warnings under their JSON pointers, and
 * returns an empty optional or false where there is nothing to use. parseCaseDescription walks
 * face zones, cell zones and settings in that order. Along the way it notes the path of each valid
 * zone id, to find duplicates, and the cell zones that side lists name, which are looked up at the
 * end. A zone with a faulty member is still added, so the description counts only when no error
 * was recorded.
 */
#include "tools/cff-write-case/parseCaseDescription.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "cfflib/casefile/settingsBlockName.h"
#include "tools/cff-write-case/jsonPointer.h"
#include "tools/common/base64.h"

namespace cffwrite {
namespace {

using nlohmann::json;

std::string typeName(const json& value) {
    // Has to come before is_number, which holds for floating-point values too.
    if (value.is_number_float()) return "a fractional number";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "a boolean";
    if (value.is_null()) return "null";
    if (value.is_array()) return "an array";
    return "an object";
}

// Tests JSON values and writes what it finds into the ParsedDescription it refers to, which must
// outlive it. A reader that returns nothing has already recorded the error, so its caller can
// simply move on.
class Checker {
public:
    explicit Checker(ParsedDescription& result) : result_(result) {}

    void error(const std::string& path, const std::string& message) { result_.errors.push_back({path, message}); }
    void warn(const std::string& path, const std::string& message) { result_.warnings.push_back({path, message}); }

    // Hands ok back so that a caller can test and report in one condition. A null where text is
    // wanted gives "must be a string, not null".
    bool expect(bool ok, const json& value, const std::string& path, const std::string& wanted) {
        if (!ok) error(path, "must be " + wanted + ", not " + typeName(value));
        return ok;
    }

    template <typename T>
    void outOfRange(const json& value, const std::string& path, const char* what) {
        // T supplies the limits in the message: for int32, 3000000000 "does not fit a signed
        // 32-bit integer (-2147483648 to 2147483647)".
        error(path, value.dump() + " does not fit " + what + " (" + std::to_string(std::numeric_limits<T>::min()) +
                        " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
    }

    // Integers beyond 64 bits reach us as floating point: integers that do
    // not fit, not fractions.
    static bool isHugeInteger(const json& value) {
        if (!value.is_number_float()) return false;
        const double v = value.get<double>();
        // 0x1p63 is 2^63. A smaller whole number written as 5.0 is not taken for a huge integer,
        // and the callers then refuse it as a fractional number. 1e30 does count as one, since the
        // parsed value no longer shows how it was written.
        return std::trunc(v) == v && std::fabs(v) >= 0x1p63;
    }

    std::optional<std::int32_t> int32(const json& value, const std::string& path) {
        constexpr const char* kWhat = "a signed 32-bit integer";
        if (isHugeInteger(value)) {
            outOfRange<std::int32_t>(value, path, kWhat);
            return std::nullopt;
        }
        // is_number_integer holds for signed and unsigned storage alike, but not for floating
        // point, whatever its value.
        if (!expect(value.is_number_integer(), value, path, "an integer")) return std::nullopt;
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        // Positive numbers may arrive as unsigned 64-bit, beyond int64_t.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                              : value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
        if (!fits) {
            outOfRange<std::int32_t>(value, path, kWhat);
            return std::nullopt;
        }
        // The value is known to be in range here, so reading it as int64_t and narrowing it lose
        // nothing, however it was stored.
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }

    std::optional<std::uint64_t> uint64(const json& value, const std::string& path) {
        constexpr const char* kWhat = "an unsigned 64-bit integer";
        if (isHugeInteger(value)) {
            outOfRange<std::uint64_t>(value, path, kWhat);
            return std::nullopt;
        }
        if (!expect(value.is_number_integer(), value, path, "a non-negative integer")) return std::nullopt;
        // Relies on the parser storing non-negative integers as unsigned: an integer stored as
        // signed is then negative, and -1 is reported as out of range, not as a wrong type.
        if (!value.is_number_unsigned()) {
            outOfRange<std::uint64_t>(value, path, kWhat);
            return std::nullopt;
        }
        return value.get<std::uint64_t>();
    }

    std::optional<std::string> string(const json& value, const std::string& path) {
        if (!expect(value.is_string(), value, path, "a string")) return std::nullopt;
        return value.get<std::string>();
    }

    // A string, or {"base64": "..."} for bytes that are not UTF-8.
    std::optional<std::string> text(const json& value, const std::string& path) {
        if (value.is_string()) return value.get<std::string>();
        // Tested ahead of object() so that the message names both accepted forms; object() alone
        // would ask for an object.
        if (!expect(value.is_object(), value, path, "a string or {\"base64\": ...}")) return std::nullopt;
        if (!object(value, path, {"base64"})) return std::nullopt;
        if (!value.contains("base64")) {
            error(path, "missing member \"base64\"");
            return std::nullopt;
        }
        const std::string encodedPath = childPath(path, "base64");
        const auto encoded = string(value["base64"], encodedPath);
        if (!encoded) return std::nullopt;
        auto bytes = cfftools::base64Decode(*encoded);
        // Bytes that cannot be decoded leave the optional empty, so the return below passes the
        // failure on once the error is recorded.
        if (!bytes) error(encodedPath, "not base64 (RFC 4648, padded with \"=\")");
        return bytes;
    }

    // Text of a zone's name or type, which a case file keeps only without NUL
    // bytes (trailing ones would be taken for padding).
    std::optional<std::string> zoneText(const json& value, const std::string& path) {
        auto bytes = text(value, path);
        if (bytes && bytes->find('\0') != std::string::npos) {
            error(path, "must not hold a NUL byte");
            return std::nullopt;
        }
        return bytes;
    }

    // Fails, with one error per unknown member, unless value is an object
    // whose members are all in known.
    bool object(const json& value, const std::string& path, const std::set<std::string>& known) {
        if (!expect(value.is_object(), value, path, "an object")) return false;
        for (const auto& [name, member] : value.items()) {
            if (known.count(name) == 0) {
                std::string list;
                // The set is sorted, so the message lists the expected names alphabetically and
                // not in the order the caller gave them.
                for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
                error(childPath(path, name), "unknown member (expected one of: " + list + ")");
            }
        }
        // Unknown members are recorded as errors but do not make the result false. Callers
        // therefore go on to check the known members, and one pass shows all problems of the
        // object.
        return true;
    }

    // A table indexed by kind number: {"1": 0, "5": 12}. Kinds not given stay 0.
    template <typename T, std::size_t N, typename Read>
    void kindTable(const json& value, const std::string& path, std::array<T, N>& out, Read read) {
        if (!expect(value.is_object(), value, path, "an object from kind numbers to values")) return;
        for (const auto& [name, member] : value.items()) {
            const std::string memberPath = childPath(path, name);
            const auto kind = kindNumber(name, N);
            if (!kind) {
                error(memberPath, "not a kind number: expected 0 to " + std::to_string(N - 1));
                continue;
            }
            // read is a member function of Checker, such as int32 or uint64, that reports a bad
            // value itself; the table's entry then keeps what it held.
            if (const auto v = (this->*read)(member, memberPath)) out[*kind] = *v;
        }
    }

    // Appends each valid id to out, and the id with its path to refs.
    void idList(const json& value, const std::string& path, std::vector<std::int32_t>& out,
                std::vector<std::pair<std::int32_t, std::string>>& refs) {
        if (!expect(value.is_array(), value, path, "an array of cell zone ids")) return;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string elementPath = childPath(path, i);
            // A bad element is reported and left out, so out can be shorter than the JSON array.
            // The path is kept with the id because the cell zones may not have been read yet, and
            // a later warning has to point at this element.
            if (const auto id = int32(value[i], elementPath)) {
                out.push_back(*id);
                refs.emplace_back(*id, elementPath);
            }
        }
    }

private:
    static std::optional<std::size_t> kindNumber(const std::string& name, std::size_t count) {
        // Exactly one digit is accepted, so "01" and "12" are refused and no two spellings reach
        // the same entry. It also means that a table can use ten kinds at most.
        if (name.size() != 1 || name[0] < '0' || name[0] > '9') return std::nullopt;
        const auto kind = static_cast<std::size_t>(name[0] - '0');
        if (kind >= count) return std::nullopt;
        return kind;
    }

    ParsedDescription& result_;
};

// What face and cell zones have in common. Returns whether the zone has a
// valid id.
template <typename Zone>
bool readZoneFields(Checker& check, const json& value, const std::string& path, Zone& zone) {
    // Tells the caller whether zone.id may take part in the search for duplicates; without a valid
    // id, zone.id stays as it was constructed.
    bool validId = false;
    if (!value.contains("id")) {
        check.error(path, "missing member \"id\"");
    } else if (const auto id = check.int32(value["id"], childPath(path, "id"))) {
        zone.id = *id;
        validId = true;
    }
    if (value.contains("name")) {
        if (const auto s = check.zoneText(value["name"], childPath(path, "name"))) zone.name = *s;
    }
    if (value.contains("type")) {
        if (const auto s = check.zoneText(value["type"], childPath(path, "type"))) zone.type = *s;
    }
    // Entries of info are signed 32-bit and those of size unsigned 64-bit. kindTable takes the
    // number of kinds from the array's type, so the range it accepts follows the zone's own
    // declaration.
    if (value.contains("info")) check.kindTable(value["info"], childPath(path, "info"), zone.info, &Checker::int32);
    if (value.contains("size")) check.kindTable(value["size"], childPath(path, "size"), zone.size, &Checker::uint64);
    return validId;
}

// Appends one pair of name and text for each usable block. nlohmann::json keeps the members of an
// object sorted by name, so the blocks come out in that order and not as they stand in the
// document.
void readSettings(Checker& check, const json& value, const std::string& path,
                  std::vector<std::pair<std::string, std::string>>& out) {
    if (!check.expect(value.is_object(), value, path, "an object from block names to text")) return;
    for (const auto& [name, member] : value.items()) {
        const std::string blockPath = childPath(path, name);
        if (!zelvor::isSettingsBlockName(name)) {
            check.error(blockPath, "a settings block name must be " + std::string(zelvor::kSettingsBlockNameRule));
            // The content of a block with a bad name is not looked at, so its own problems show
            // only after the name is corrected.
            continue;
        }
        std::string text;
        if (member.is_array()) {
            // Lines, for settings text that is easier to read and edit that way.
            for (std::size_t i = 0; i < member.size(); ++i) {
                // Every line gets a newline, the last one included: ["a", "b"] becomes "a\nb\n",
                // and an empty array gives empty text. An element that is no string is reported
                // and skipped, and the rest are still checked.
                if (const auto line = check.string(member[i], childPath(blockPath, i))) text += *line + "\n";
            }
        } else if (member.is_object() || member.is_string()) {
            // Goes through text() and not zoneText(), so a settings block may hold NUL bytes.
            const auto bytes = check.text(member, blockPath);
            if (!bytes) continue;
            text = *bytes;
        } else {
            // Called with false just to record the error, with all three accepted forms in its
            // wording.
            check.expect(false, member, blockPath, "a string, an array of lines or {\"base64\": ...}");
            continue;
        }
        out.emplace_back(name, std::move(text));
    }
}

}  // namespace

ParsedDescription parseCaseDescription(const json& document) {
    ParsedDescription result;
    Checker check(result);
    // Only a document that is no object ends the work here; unknown names at the top are recorded
    // and the rest is still checked.
    if (!check.object(document, "", {"face_zones", "cell_zones", "settings"})) return result;

    auto& description = result.description;
    std::map<std::int32_t, std::string> idPaths;                 // where each id was first given
    std::vector<std::pair<std::int32_t, std::string>> sideRefs;  // cell zone ids in side lists
    // Face and cell zones share one set of ids. emplace keeps the first path, so if face zone 0
    // and cell zone 0 both have id 7, the error is at /cell_zones/0/id and names /face_zones/0/id.
    const auto noteId = [&](const std::string& path, std::int32_t id) {
        const auto [it, inserted] = idPaths.emplace(id, childPath(path, "id"));
        if (!inserted) {
            check.error(childPath(path, "id"),
                        "duplicate zone id " + std::to_string(id) + " (first at " + it->second + ")");
        }
    };

    if (document.contains("face_zones")) {
        const json& faces = document["face_zones"];
        if (check.expect(faces.is_array(), faces, "/face_zones", "an array of face zones")) {
            for (std::size_t i = 0; i < faces.size(); ++i) {
                const std::string path = childPath("/face_zones", i);
                // Skips an element that is no object; one with unknown members is still read.
                if (!check.object(faces[i], path, {"id", "name", "type", "info", "size", "cells0", "cells1"})) continue;
                zelvor::CaseFaceZone zone;
                const bool validId = readZoneFields(check, faces[i], path, zone);
                // The pairs point into zone itself, so both lists have to be filled before zone is
                // moved into the description below.
                for (const auto& [member, list] :
                     {std::pair{"cells0", &zone.cells0}, std::pair{"cells1", &zone.cells1}}) {
                    if (faces[i].contains(member)) {
                        check.idList(faces[i][member], childPath(path, member), *list, sideRefs);
                    }
                }
                if (validId) noteId(path, zone.id);
                // Added even when a member was refused, since the recorded error already makes the
                // whole description unusable.
                description.faceZones.push_back(std::move(zone));
            }
        }
    }

    if (document.contains("cell_zones")) {
        const json& cells = document["cell_zones"];
        if (check.expect(cells.is_array(), cells, "/cell_zones", "an array of cell zones")) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::string path = childPath("/cell_zones", i);
                if (!check.object(cells[i], path, {"id", "name", "type", "info", "size"})) continue;
                zelvor::CaseCellZone zone;
                // The id is noted before the move on the next line, while zone still holds its
                // values.
                if (readZoneFields(check, cells[i], path, zone)) noteId(path, zone.id);
                description.cellZones.push_back(std::move(zone));
            }
        }
    }

    if (document.contains("settings")) readSettings(check, document["settings"], "/settings", description.settings);

    // Side lists are checked against the cell zones only once all are known.
    std::set<std::int32_t> cellIds;
    for (const auto& zone : description.cellZones) cellIds.insert(zone.id);
    for (const auto& [id, path] : sideRefs) {
        if (cellIds.count(id) == 0) {
            // A warning leaves errors empty, so the description stays usable. An id that several
            // lists name is reported once for each mention, at its own path.
            check.warn(path, "names cell zone " + std::to_string(id) + ", which the description does not hold");
        }
    }
    return result;
}

}  // namespace cffwrite
