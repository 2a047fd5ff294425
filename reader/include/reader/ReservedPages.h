#pragma once

#include <cstddef>

namespace gtm::import {

// A block of anonymous memory of the reader's own, outside the host's heap:
// reserved as address space only, read as zeros, and backed by the kernel
// page by page where it is first written. Large blocks are aligned to 2 MiB
// and advised for huge pages, so that a table touched from one end faults
// once per 2 MiB instead of once per 4 KiB. Unmapped when destroyed.
class ReservedPages {
public:
    ReservedPages() noexcept = default;
    ReservedPages(const ReservedPages&) = delete;
    ReservedPages& operator=(const ReservedPages&) = delete;
    ReservedPages(ReservedPages&& other) noexcept;
    ReservedPages& operator=(ReservedPages&& other) noexcept;
    ~ReservedPages();

    // At least bytes of zeroed memory, or an empty block when the system
    // refuses the address space (a limit on it, strict overcommit).
    static ReservedPages reserve(std::size_t bytes) noexcept;

    void* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return data_ == nullptr; }

private:
    ReservedPages(void* data, std::size_t size) noexcept : data_(data), size_(size) {}
    void release() noexcept;

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace gtm::import
