#pragma once

#include <cstdint>

namespace cffbench {

// The kernel's counts of what this process, and its children that it has
// waited for, have read so far (/proc/self/io).
struct IoCounts {
    // "rchar": bytes returned by read(2), pread(2) and their kin, whether they
    // came from a disk or the page cache (a sparse file's hole counts too).
    std::uint64_t readBytes = 0;
    // "read_bytes": bytes fetched from storage for this process, read ahead
    // included; a mapped file's pages count here and not above.
    std::uint64_t storageBytes = 0;
};

// The counts now. The reads of /proc/self/io that this function makes are
// left out, so the difference of two calls is what ran between them. Throws
// std::runtime_error when the counts are unavailable.
IoCounts ioCountsSoFar();

}  // namespace cffbench
