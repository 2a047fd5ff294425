#pragma once

#include <cstdint>

namespace zelvor {

// The bytes of a file that its memory is budgeted by: what it holds on disk
// (blocks of 512 bytes, as stat counts them) where that is less than its
// size. The holes of a sparse file hold nothing a read could expand, so a
// file of a few kilobytes stretched to gigabytes gets the budget of its few
// kilobytes. A file system that counts no blocks at all for a file that is
// not empty (some network and user-space ones do not keep the count) leaves
// the size: an HDF5 file cannot be all holes. Blocks beyond the size
// (preallocation) leave the size too.
inline std::uint64_t bytesOnDisk(std::uint64_t size, std::uint64_t blocks) noexcept {
    constexpr std::uint64_t kBlockBytes = 512;
    if (blocks == 0 || blocks >= (size + kBlockBytes - 1) / kBlockBytes) {
        return size;
    }
    return blocks * kBlockBytes;
}

}  // namespace zelvor
