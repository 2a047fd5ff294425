#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zelvor {

// Looks through the file behind descriptor for HDF5 local heaps (the name
// heaps of groups in the original file format) whose free list runs in a
// circle. HDF5 1.10 follows such a list without end, allocating as it goes,
// as soon as the group is opened (for the root group, inside H5Fopen); no
// HDF5 call can be made on such a file safely, so this runs before HDF5 opens
// it. Only headers that can be a heap's count (see isPlausibleHeap): raw data
// that spells "HEAP" must not make a sound file fail. Returns what is wrong,
// for a message, or nothing. Reads the file once, in blocks of
// kLocalHeapScanBlockBytes (named here for the tests that put headers across
// the edges between blocks).
inline constexpr std::size_t kLocalHeapScanBlockBytes = std::size_t{256} << 10;
struct LocalHeapFault {
    std::string where;  // "local heap at byte 680"
    std::string problem;
};
std::optional<LocalHeapFault> localHeapFault(int descriptor, std::uint64_t fileBytes);

}  // namespace zelvor
