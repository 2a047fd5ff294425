#pragma once

#include <hdf5.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelvor::hdf {

// Memory for the variable-length strings that HDF5 converts in one read.
// HDF5 allocates each string through the transfer property list's memory
// manager; here that is a bump allocation from a few blocks, all freed at
// once when the arena goes, also when the read fails half-way: no malloc per
// string and nothing for H5Dvlen_reclaim to walk.
//
// The arena counts what HDF5 asks for and refuses the request that would
// pass its limit, so a file whose strings claim more than it can hold fails
// the read before the memory is taken. This is the guard against a damaged
// or hostile heap: every variable-length read goes through it.
class HdfVlenArena {
public:
    explicit HdfVlenArena(std::uint64_t limit) noexcept : limit_(limit) {}
    // For a read of a single text: HDF5's first request is served from
    // target's own buffer, resized to it, so the text lands where the caller
    // keeps it and is never copied. Later requests come from blocks.
    HdfVlenArena(std::uint64_t limit, std::string& target) noexcept : limit_(limit), target_(&target) {}
    HdfVlenArena(const HdfVlenArena&) = delete;
    HdfVlenArena& operator=(const HdfVlenArena&) = delete;

    // Installs the arena on dxpl for the reads made with it.
    bool install(hid_t dxpl);

    // What HDF5 asked for, the refused request included.
    std::uint64_t claimed() const noexcept { return claimed_; }
    bool refused() const noexcept { return refused_; }
    // A request failed for want of memory, not because of the limit.
    bool outOfMemory() const noexcept { return outOfMemory_; }

private:
    // Called from inside HDF5: no exception may leave it; null fails the read.
    static void* allocate(std::size_t bytes, void* self) noexcept;
    // Strings are released with the arena.
    static void release(void*, void*) noexcept {}

    void* take(std::size_t bytes);

    std::uint64_t limit_;
    std::uint64_t claimed_ = 0;
    bool refused_ = false;
    bool outOfMemory_ = false;
    std::string* target_ = nullptr;  // cleared once it holds a text
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* at_ = nullptr;  // free room of the last block
    std::size_t left_ = 0;
    std::size_t lastBlock_ = 0;
};

}  // namespace zelvor::hdf
