#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cffbench {

// One case file that bench/run measures, and how to write it.
struct BenchCase {
    std::string name;   // what the tables call it, e.g. "real/1000/2GiB-after"
    std::string group;  // "real", "scaling" or "example"
    std::string path;
    std::size_t zones = 0;
    std::uint64_t meshBytes = 0;
    std::string meshPlace;                               // "before" or "after" the zone tables; empty without a mesh
    std::string strings;                                 // the zone strings' form: "vlen" or "fixed"
    std::uint64_t holeBytes = 0;                         // bytes of the file that are a hole, never written
    std::uint64_t diskBytes;                             // about what the file takes on disk once written
    bool rewrite = false;                                // written on every run, as it costs nothing
    std::function<void(const std::string& path)> write;  // writes the case at path
};

// Every case, in the order the tables show them, with its file inside
// directory. exampleFile is the bundled example the example cases copy.
std::vector<BenchCase> benchCases(const std::string& directory, const std::string& exampleFile);

}  // namespace cffbench
