#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "cfflib/hdf/largeBlocks.h"

namespace zelvor::hdf {

// std::allocator, except that an element made without arguments is
// default-initialised instead of value-initialised: resize on a vector of
// integers then leaves the new elements unwritten, for a read that is about
// to overwrite all of them, instead of zero-filling memory that HDF5 fills
// again right after. Blocks of kLargeBlockBytes and more are mapped from the
// kernel (largeBlocks.h).
template <typename T>
class UninitialisedAllocator {
public:
    using value_type = T;

    UninitialisedAllocator() noexcept = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count >= kLargeBlockBytes / sizeof(T)) {
            if (count > std::size_t(-1) / sizeof(T)) {
                throw std::bad_array_new_length();
            }
            return static_cast<T*>(mapLargeBlock(count * sizeof(T)));
        }
        return std::allocator<T>{}.allocate(count);
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        if (count >= kLargeBlockBytes / sizeof(T)) {
            unmapLargeBlock(pointer, count * sizeof(T));
            return;
        }
        std::allocator<T>{}.deallocate(pointer, count);
    }

    template <typename U>
    void construct(U* pointer) noexcept(noexcept(::new (static_cast<void*>(pointer)) U)) {
        ::new (static_cast<void*>(pointer)) U;
    }
    template <typename U, typename... Args>
    void construct(U* pointer, Args&&... args) {
        ::new (static_cast<void*>(pointer)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const UninitialisedAllocator&, const UninitialisedAllocator&) noexcept { return true; }
};

}  // namespace zelvor::hdf
