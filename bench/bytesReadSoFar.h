#pragma once

#include <cstdint>

namespace cffbench {

// The bytes this process and its children that it has waited for have read
// with read(2), pread(2) and their kin so far: "rchar" of /proc/self/io, the
// kernel's own count, whether the bytes came from a disk or the page cache
// (a sparse file's hole counts as read too). The reads of /proc/self/io that
// this function makes are left out, so the difference of two calls is what
// ran between them. Throws std::runtime_error when the count is unavailable.
std::uint64_t bytesReadSoFar();

}  // namespace cffbench
