#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace zelvor::hdf {

// std::allocator, except that an element made without arguments is
// default-initialised instead of value-initialised: resize on a vector of
// integers leaves the new elements unwritten. Only for buffers that a read
// overwrites whole right after they are sized.
template <typename T>
class UninitialisedAllocator {
public:
    using value_type = T;

    UninitialisedAllocator() noexcept = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* pointer, std::size_t count) noexcept { std::allocator<T>{}.deallocate(pointer, count); }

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
