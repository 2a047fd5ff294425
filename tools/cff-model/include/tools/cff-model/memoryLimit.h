#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cffmodel {

// cff-model runs under a limit on its address space, so that a runaway
// allocation inside HDF5 on a damaged file ends in a clean "out of memory"
// line instead of the kernel's OOM killer taking the machine's memory first.

// Adds --memory-limit to the command line; limit stays empty when the option
// is not given.
CLI::Option* addMemoryLimitOption(CLI::App& app, std::optional<std::uint64_t>& limit);

// The default: the larger of 4 GiB and 1,100 x the largest file plus 1 GiB,
// the most that reading the files may take; a sparse file counts by what it
// holds on disk.
std::uint64_t defaultMemoryLimit(const std::vector<std::string>& files);

// Lets applyMemoryLimit act; only the cff-model program calls it, so that
// tests running the tool in their own process keep their address space.
void enableMemoryLimit();

// Sets the limit (0: none) on the process's address space, unless the build
// runs under sanitizers (their shadow memory needs terabytes of address
// space) or enableMemoryLimit was never called.
void applyMemoryLimit(std::uint64_t bytes);

// "out of memory (limit 4 GiB; --memory-limit raises it)", or without the
// limit when none is in force.
std::string outOfMemoryText();

}  // namespace cffmodel
