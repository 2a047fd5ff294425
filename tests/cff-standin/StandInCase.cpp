/*
 * Parses a line-based description into face zones, cell zones and named text blocks, and finds
 * zones by id. readStandInCase goes through the lines and hands a zone line to zoneOf, which
 * passes each key=value field to setField. Malformed lines end the reading with a
 * std::runtime_error that names the file and line.
 */
#include "tests/cff-standin/StandInCase.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cffstandin {
namespace {

// Holds the place of one line, so the parsing helpers can report a problem without being told the
// file and number.
class LineError {
public:
    LineError(const std::string& fileName, std::size_t line) : where_(fileName + " line " + std::to_string(line)) {}

    [[noreturn]] void raise(const std::string& problem) const {
        throw std::runtime_error("stand-in case " + where_ + ": " + problem);
    }

private:
    std::string where_;
};

// "4,7" gives 4 and 7, and empty text an empty list; an item without a number makes std::stoi
// throw, which zoneOf turns into a line error.
std::vector<std::int32_t> idList(const std::string& text) {
    std::vector<std::int32_t> ids;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        ids.push_back(std::stoi(item));
    }
    return ids;
}

void setField(StandInZone& zone, const std::string& key, const std::string& value, const LineError& error) {
    if (key == "name") {
        zone.name = value;
    } else if (key == "type") {
        zone.type = value;
    } else if (key == "excluded") {
        zone.excluded = std::stoi(value);
    } else if (key == "value") {
        zone.value = std::stoi(value);
    } else if (key == "partner") {
        zone.partner = std::stoi(value);
    } else if (key == "size") {
        zone.size = std::stoull(value);
    } else if (key == "side0") {
        zone.side0 = idList(value);
    } else if (key == "side1") {
        zone.side1 = idList(value);
    } else {
        // This std::runtime_error is no std::logic_error, so it passes the handler in zoneOf with
        // its message intact.
        error.raise("unknown field \"" + key + "\"");
    }
}

// Expects fields to stand just behind the word face or cell, so that the id comes next.
StandInZone zoneOf(std::istringstream& fields, const LineError& error) {
    StandInZone zone;
    if (!(fields >> zone.id)) {
        error.raise("a zone line needs an id");
    }
    // Fields are cut at white space, so a value cannot contain a blank.
    for (std::string field; fields >> field;) {
        // The first "=" divides the field: "name=a=b" sets the name to "a=b".
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) {
            error.raise("\"" + field + "\" is not key=value");
        }
        try {
            setField(zone, field.substr(0, equals), field.substr(equals + 1), error);
        } catch (const std::logic_error&) {  // std::stoi and friends
            error.raise("\"" + field + "\" does not hold a number");
        }
    }
    return zone;
}

// The first zone with the id wins. The pointer refers into the vector, so it is valid only until
// the list is changed or replaced.
const StandInZone* findIn(const std::vector<StandInZone>& zones, std::int32_t id) {
    for (const StandInZone& zone : zones) {
        if (zone.id == id) {
            return &zone;
        }
    }
    return nullptr;
}

}  // namespace

const StandInZone* StandInCase::faceZone(std::int32_t id) const { return findIn(faceZones, id); }

const StandInZone* StandInCase::cellZone(std::int32_t id) const { return findIn(cellZones, id); }

const StandInZone* StandInCase::zone(std::int32_t id) const {
    const StandInZone* const face = faceZone(id);
    return face != nullptr ? face : cellZone(id);
}

StandInCase readStandInCase(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw std::runtime_error("stand-in case " + fileName + ": cannot be opened");
    }
    StandInCase result;
    // The text of the open block, null between blocks. No other block is added while one is open,
    // so the pointer stays good until its "end" line.
    std::string* block = nullptr;
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        const LineError error(fileName, ++number);
        // Tested before anything else, so blank lines and lines starting with "#" inside a block
        // are kept as text.
        if (block != nullptr) {
            if (line == "end") {
                block = nullptr;
            } else {
                *block += line + '\n';
            }
            continue;
        }
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word) || word[0] == '#') {
            continue;
        }
        if (word == "face") {
            result.faceZones.push_back(zoneOf(fields, error));
        } else if (word == "cell") {
            result.cellZones.push_back(zoneOf(fields, error));
        } else if (word == "block" && line.size() > 6) {
            // Six is the length of "block ": "block a b" opens the block "a b". A name seen before
            // gets its further lines appended to the text it has.
            block = &result.blocks[line.substr(6)];
        } else {
            error.raise("expected face, cell or block, got \"" + line + "\"");
        }
    }
    if (block != nullptr) {
        throw std::runtime_error("stand-in case " + fileName + ": a block has no \"end\" line");
    }
    return result;
}

}  // namespace cffstandin
