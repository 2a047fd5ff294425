#include "HdfVlenArena.h"

#include <algorithm>
#include <utility>

#include "resizeForOverwrite.h"

namespace zelvor::hdf {
namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;

}  // namespace

bool HdfVlenArena::install(hid_t dxpl) { return H5Pset_vlen_mem_manager(dxpl, &allocate, this, &release, this) >= 0; }

void* HdfVlenArena::allocate(std::size_t bytes, void* self) noexcept {
    auto& arena = *static_cast<HdfVlenArena*>(self);
    try {
        return arena.take(bytes);
    } catch (...) {
        // Only allocations throw here.
        arena.outOfMemory_ = true;
        return nullptr;
    }
}

void* HdfVlenArena::take(std::size_t bytes) {
    claimed_ += bytes;
    if (claimed_ > limit_) {
        refused_ = true;
        return nullptr;
    }
    if (target_ != nullptr) {
        std::string& target = *std::exchange(target_, nullptr);
        resizeForOverwrite(target, bytes);
        return target.data();
    }
    if (bytes > left_) {
        // Blocks double as the texts come, but never beyond what the limit
        // still allows. Texts need no alignment: HDF5 copies their bytes in.
        const std::size_t doubled = blocks_.empty() ? kFirstBlockBytes : 2 * lastBlock_;
        const std::uint64_t allowed = limit_ - claimed_ + bytes;
        const std::size_t size =
            std::max({bytes, std::size_t{1}, static_cast<std::size_t>(std::min<std::uint64_t>(doubled, allowed))});
        // Uninitialised: HDF5 writes every string it asks room for.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        at_ = blocks_.back().get();
        left_ = size;
        lastBlock_ = size;
    }
    char* taken = at_;
    at_ += bytes;
    left_ -= bytes;
    return taken;
}

}  // namespace zelvor::hdf
