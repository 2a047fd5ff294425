#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cffstandin {

// One zone as the stand-in's case description gives it. A string or side list
// the description leaves out is one the library has no value for.
struct StandInZone {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::int32_t excluded = 0;
    std::int32_t value = 0;
    std::int32_t partner = 0;
    std::uint64_t size = 0;
    std::optional<std::vector<std::int32_t>> side0;
    std::optional<std::vector<std::int32_t>> side1;
};

// What the stand-in serves for one "case file": a text file of its own
// format, one zone per line in listing order, and settings blocks:
//
//   # a comment
//   face 1 name=n1 type=t1 size=7 value=3 partner=4 excluded=0 side0=5,5 side1=6
//   cell 5 name=core type=fluid size=12 excluded=1
//   block Thread Variables
//   (39 (2 wall w2))
//   end
//
// A block's text is its lines up to the line "end", each with its line feed.
struct StandInCase {
    std::vector<StandInZone> faceZones;
    std::vector<StandInZone> cellZones;
    std::map<std::string, std::string> blocks;

    // The zone with the id among the face zones, the cell zones, or in
    // either class (face zones first); null when there is none.
    const StandInZone* faceZone(std::int32_t id) const;
    const StandInZone* cellZone(std::int32_t id) const;
    const StandInZone* zone(std::int32_t id) const;
};

// Reads a description; throws std::runtime_error naming the file and the line
// when it cannot be read or a line is not of the format.
StandInCase readStandInCase(const std::string& fileName);

}  // namespace cffstandin
