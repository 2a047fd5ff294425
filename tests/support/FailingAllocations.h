#pragma once

#include <cstddef>

namespace cfftest {

// Control of the replaced global operator new of the allocation-failure test
// binary. Only C++ allocations pass through it: libhdf5 allocates with
// malloc, so its own allocations never fail here.
class FailingAllocations {
public:
    // The nth allocation from now on (1: the very next one) throws
    // std::bad_alloc, or returns null for the nothrow forms.
    static void failNth(std::size_t nth) noexcept;
    // No allocation fails any more.
    static void disarm() noexcept;
    // Whether the armed failure has happened since failNth.
    static bool failed() noexcept;
    // Allocations made through operator new and not yet deleted.
    static std::size_t live() noexcept;
    // Allocations made through operator new since the program started.
    static std::size_t made() noexcept;
    // Bytes of the allocations made through operator new and not yet
    // deleted, as the C library counts them (malloc_usable_size: what was
    // asked for, rounded up), and the most there were at any moment since
    // the last resetPeakBytes.
    static std::size_t liveBytes() noexcept;
    static std::size_t peakBytes() noexcept;
    static void resetPeakBytes() noexcept;
};

}  // namespace cfftest
