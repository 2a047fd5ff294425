// Replaces every form of the global operator new and operator delete, so that
// a test can make the nth C++ allocation fail and count what is still
// allocated, in allocations and in bytes. Linked into the allocation test
// binaries only.

#include "tests/support/FailingAllocations.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace cfftest {
namespace {

// Routes C++ heap allocation through one counting pair, allocate and release, over malloc,
// posix_memalign and free. The operator new forms below call allocate directly or through
// allocateOrThrow, and the delete forms call release. These counters are the state they share, and
// FailingAllocations arms, resets and reads it. The constant initializers matter: operator new can
// run before main, during other static initialization, and must find the counters ready.
std::size_t failAt = 0;  // 0: nothing fails
std::size_t sinceArmed = 0;
bool hasFailed = false;
std::size_t liveCount = 0;
std::size_t madeCount = 0;
std::size_t bytesLive = 0;
std::size_t bytesPeak = 0;

// True when this allocation is the one to fail.
bool shouldFail() noexcept {
    if (failAt == 0) {
        return false;
    }
    // Calls count only while armed, and the failure happens once. After failNth(3), calls 1 and 2
    // pass, call 3 fails and clears failAt, and call 4 passes at the test above.
    if (++sinceArmed != failAt) {
        return false;
    }
    hasFailed = true;
    failAt = 0;
    return true;
}

void* allocate(std::size_t size, std::size_t alignment) noexcept {
    if (shouldFail()) {
        return nullptr;
    }
    // operator new must return a non-null pointer even for 0 bytes, while malloc(0) may return
    // null, which would be taken for a failure here.
    if (size == 0) {
        size = 1;
    }
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else if (::posix_memalign(&memory, alignment, size) != 0) {
        // posix_memalign need not leave the pointer null when it fails, and the count below relies
        // on null meaning failure.
        memory = nullptr;
    }
    if (memory != nullptr) {
        ++liveCount;
        ++madeCount;
        // Counts the usable size, not the requested one, because release can ask for the same
        // figure again from the pointer alone.
        bytesLive += malloc_usable_size(memory);
        if (bytesLive > bytesPeak) {
            bytesPeak = bytesLive;
        }
    }
    return memory;
}

// Throws on the first null without calling a new-handler. A retry would succeed, since shouldFail
// has already disarmed itself, and the armed failure would never reach the caller.
void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* memory = allocate(size, alignment);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void release(void* memory) noexcept {
    if (memory != nullptr) {
        --liveCount;
        // The size has to be read before free, after which the pointer may not be queried.
        bytesLive -= malloc_usable_size(memory);
        std::free(memory);
    }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void FailingAllocations::failNth(std::size_t nth) noexcept {
    sinceArmed = 0;
    hasFailed = false;
    failAt = nth;
}

// Leaves hasFailed alone, so a test can disarm first and ask failed() afterwards.
void FailingAllocations::disarm() noexcept { failAt = 0; }

bool FailingAllocations::failed() noexcept { return hasFailed; }

std::size_t FailingAllocations::live() noexcept { return liveCount; }

std::size_t FailingAllocations::made() noexcept { return madeCount; }

std::size_t FailingAllocations::liveBytes() noexcept { return bytesLive; }

std::size_t FailingAllocations::peakBytes() noexcept { return bytesPeak; }

// Restarts from what is live, not from 0: with 1000 bytes live, allocating and freeing 300 more
// gives a peak of 1300.
void FailingAllocations::resetPeakBytes() noexcept { bytesPeak = bytesLive; }

}  // namespace cfftest

using cfftest::allocate;
using cfftest::allocateOrThrow;
using cfftest::kPlain;
using cfftest::release;

// The replacements must be what the shared libraries bind to, whatever the
// default visibility of the build.
#define CFF_REPLACED __attribute__((visibility("default")))

CFF_REPLACED void* operator new(std::size_t size) { return allocateOrThrow(size, kPlain); }
CFF_REPLACED void* operator new[](std::size_t size) { return allocateOrThrow(size, kPlain); }
CFF_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
CFF_REPLACED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
CFF_REPLACED void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
CFF_REPLACED void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
CFF_REPLACED void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
CFF_REPLACED void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}

CFF_REPLACED void operator delete(void* memory) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory) noexcept { release(memory); }
// The size passed in is ignored, since release gets its figure from the C library.
CFF_REPLACED void operator delete(void* memory, std::size_t) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
CFF_REPLACED void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }
// The alignment is not needed, because free accepts memory from both malloc and posix_memalign.
CFF_REPLACED void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
CFF_REPLACED void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
CFF_REPLACED void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release(memory); }
CFF_REPLACED void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release(memory); }
