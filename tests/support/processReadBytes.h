#pragma once

#include <cstdint>

namespace cfftest {

// The bytes this process has read so far through read(2), pread(2) and their
// kin, as the kernel counts them (rchar in /proc/self/io): page-cache hits
// and holes of sparse files included, which is what a test of what a read
// costs needs. Throws std::runtime_error when the kernel does not say.
std::uint64_t processReadBytes();

}  // namespace cfftest
