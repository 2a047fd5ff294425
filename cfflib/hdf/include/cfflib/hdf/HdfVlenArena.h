#pragma once

#include <hdf5.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cfflib/hdf/UninitialisedAllocator.h"

namespace zelvor::hdf {

// Memory for the variable-length strings that HDF5 converts in a read. HDF5
// allocates each string through the transfer property list's memory manager;
// here that is a bump allocation from a few blocks, all freed at once when the
// arena goes, also when the read fails half-way: no per-string malloc, nothing
// for H5Dvlen_reclaim to walk. A read made in pieces rewinds the arena between
// them, so that every piece's texts land in the same few blocks, which stay in
// the cache while the texts are taken out.
//
// The arena counts what HDF5 asks for over all pieces and refuses the request
// that would pass the limit, so a file whose strings claim more than it can
// hold fails the read before the memory is taken.
class HdfVlenArena {
public:
    // firstBlock: the bytes of the first block, taken at the first request;
    // later blocks double.
    HdfVlenArena(std::uint64_t limit, std::size_t firstBlock) noexcept : firstBlock_(firstBlock), limit_(limit) {}
    HdfVlenArena(const HdfVlenArena&) = delete;
    HdfVlenArena& operator=(const HdfVlenArena&) = delete;

    // Installs the arena on dxpl for the reads made with it.
    bool install(hid_t dxpl);
    // Makes all room of the blocks free again; the texts handed out so far
    // are overwritten by the next ones. What HDF5 asked for keeps counting.
    void rewind() noexcept;

    std::uint64_t claimed() const noexcept { return claimed_; }
    bool refused() const noexcept { return refused_; }

private:
    using Block = std::vector<char, UninitialisedAllocator<char>>;

    // Called from inside HDF5: no exception may leave it; null fails the read.
    static void* allocate(std::size_t bytes, void* self) noexcept;
    // Strings are released with the arena.
    static void release(void*, void*) noexcept {}

    void* take(std::size_t bytes);
    void startBlock(std::size_t block) noexcept;

    std::vector<Block> blocks_;
    std::size_t current_ = 0;  // the block at_ points into, when there is one
    char* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t firstBlock_;
    std::uint64_t limit_;
    std::uint64_t claimed_ = 0;
    bool refused_ = false;
};

}  // namespace zelvor::hdf
