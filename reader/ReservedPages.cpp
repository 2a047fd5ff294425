#include "reader/ReservedPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace gtm::import {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Below two huge pages an alignment to them would cost more address space
// than the block itself and could not save a fault worth the advice.
constexpr std::size_t kSmallestHugeBlock = 2 * kHugePage;

std::size_t roundUp(std::size_t bytes, std::size_t unit) noexcept { return (bytes + unit - 1) / unit * unit; }

}  // namespace

ReservedPages::ReservedPages(ReservedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ReservedPages& ReservedPages::operator=(ReservedPages&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

ReservedPages::~ReservedPages() { release(); }

void ReservedPages::release() noexcept {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
}

// MAP_NORESERVE: the block is sized for the worst case its user can meet,
// and only the pages written should count against the system's memory.
ReservedPages ReservedPages::reserve(std::size_t bytes) noexcept {
    if (bytes == 0 || bytes > SIZE_MAX / 2) {
        return {};
    }
    const bool huge = bytes >= kSmallestHugeBlock;
    const std::size_t size = roundUp(bytes, huge ? kHugePage : kPage);
    // A huge block is mapped one huge page larger and trimmed to an aligned
    // start: the kernel backs only whole aligned 2 MiB ranges with huge pages.
    const std::size_t mapped = huge ? size + kHugePage : size;
    void* const start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED) {
        return {};
    }
    if (!huge) {
        return {start, size};
    }
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = roundUp(address, kHugePage);
    const std::size_t head = aligned - address;
    if (head != 0) {
        ::munmap(start, head);
    }
    const std::size_t tail = mapped - head - size;
    if (tail != 0) {
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    }
    void* const block = reinterpret_cast<void*>(aligned);
    // Advice only: without it (or without huge pages at all) the block works
    // the same, one 4 KiB fault at a time.
    ::madvise(block, size, MADV_HUGEPAGE);
    return {block, size};
}

}  // namespace gtm::import
