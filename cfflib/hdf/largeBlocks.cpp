#include "cfflib/hdf/largeBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace zelvor::hdf {
namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

}  // namespace

void* mapLargeBlock(std::size_t bytes) {
    const std::size_t length = roundedUp(bytes);
    if (length < bytes || length + kHugePageBytes < length) {
        throw std::bad_alloc();
    }
    // One huge page more than needed, so that an aligned start lies inside;
    // the unaligned head and the tail beyond go back at once.
    void* mapped = ::mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (address + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (start > address) {
        ::munmap(mapped, start - address);
    }
    const std::uintptr_t end = start + length;
    if (address + length + kHugePageBytes > end) {
        ::munmap(reinterpret_cast<void*>(end), address + length + kHugePageBytes - end);
    }
    // Advice only: without huge pages the block works the same, page by page.
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void unmapLargeBlock(void* block, std::size_t bytes) noexcept { ::munmap(block, roundedUp(bytes)); }

void adviseHugePagesWithin(void* data, std::size_t bytes) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = roundedUp(address);
    const std::uintptr_t end = (address + bytes) / kHugePageBytes * kHugePageBytes;
    if (start < end) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

}  // namespace zelvor::hdf
