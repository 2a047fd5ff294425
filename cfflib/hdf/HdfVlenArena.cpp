#include "cfflib/hdf/HdfVlenArena.h"

#include <algorithm>

namespace zelvor::hdf {

bool HdfVlenArena::install(hid_t dxpl) { return H5Pset_vlen_mem_manager(dxpl, &allocate, this, &release, this) >= 0; }

void HdfVlenArena::rewind() noexcept {
    if (!blocks_.empty()) {
        startBlock(0);
    }
}

void* HdfVlenArena::allocate(std::size_t bytes, void* self) noexcept {
    try {
        return static_cast<HdfVlenArena*>(self)->take(bytes);
    } catch (...) {
        return nullptr;
    }
}

void HdfVlenArena::startBlock(std::size_t block) noexcept {
    current_ = block;
    at_ = blocks_[block].data();
    left_ = blocks_[block].size();
}

void* HdfVlenArena::take(std::size_t bytes) {
    claimed_ += bytes;
    if (claimed_ > limit_) {
        refused_ = true;
        return nullptr;
    }
    // Texts need no alignment (HDF5 copies their bytes in), so they lie back
    // to back and a piece's texts take as few cache lines as they can.
    if (at_ == nullptr || bytes > left_) {
        std::size_t next = at_ == nullptr ? 0 : current_ + 1;
        while (next < blocks_.size() && blocks_[next].size() < bytes) {
            ++next;
        }
        if (next == blocks_.size()) {
            // Blocks double as the texts come, but never beyond what the
            // limit still allows.
            const std::size_t doubled = blocks_.empty() ? firstBlock_ : blocks_.back().size() * 2;
            const std::uint64_t allowed = limit_ - claimed_ + bytes;
            const std::size_t size = std::max(std::max<std::size_t>(bytes, 1),
                                              static_cast<std::size_t>(std::min<std::uint64_t>(doubled, allowed)));
            // Left uninitialised: HDF5 writes every string it asks room for.
            blocks_.emplace_back(size);
        }
        startBlock(next);
    }
    char* taken = at_;
    at_ += bytes;
    left_ -= bytes;
    return taken;
}

}  // namespace zelvor::hdf
