#pragma once

#include <cstddef>

namespace zelvor::hdf {

// Blocks of at least kLargeBlockBytes for the columns of a file's zone tables,
// mapped from the kernel instead of taken from malloc's heap. Each is aligned
// to 2 MiB and advised for transparent huge pages, so that filling it faults
// once per 2 MiB instead of once per 4 KiB where the system allows huge pages
// on request; the memory goes back to the kernel when the block is freed.
// These blocks touch neither the host's heap nor its allocator's settings.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// Throws std::bad_alloc when the kernel refuses the mapping.
void* mapLargeBlock(std::size_t bytes);
// bytes is the size the block was mapped with.
void unmapLargeBlock(void* block, std::size_t bytes) noexcept;

// Memory the library does not map itself, such as a caller's string, is
// advised page by page for the whole 2 MiB pages that lie inside it, and
// nothing outside. Only for blocks of at least kAdvisedForeignBytes: glibc
// serves those from a mapping of their own that goes back to the kernel when
// freed (its threshold for that never rises above 32 MiB), so the advice does
// not outlive the block in the host's heap; under an allocator that keeps
// such ranges for reuse, the advice stays on them. At 4 KiB a page, filling the
// 148 MB settings block of a million-zone case faulted 36,000 times; with
// the advice that build takes about three quarters of its time.
inline constexpr std::size_t kAdvisedForeignBytes = std::size_t{32} << 20;
void adviseHugePagesWithin(void* data, std::size_t bytes) noexcept;

}  // namespace zelvor::hdf
