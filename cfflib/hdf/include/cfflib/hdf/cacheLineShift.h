#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvor::hdf {

// Linux copies a file's bytes out of the page cache several times slower on
// some x86-64 processors (5-7 x on the machines we measure on) when the
// destination's place in its 64-byte cache line lies 1 to 31 bytes after the
// source's; at the same place, or 32 to 63 bytes after, the copy runs at full
// speed. HDF5 reads a large contiguous dataset straight from the file into
// the caller's buffer, so the buffer's place decides which copy it gets.
inline constexpr std::size_t kCacheLineBytes = 64;

// Reads smaller than this go through HDF5's own sieve buffer: their place
// does not matter.
inline constexpr std::size_t kLinePlacedReadBytes = std::size_t{64} << 10;

// How many bytes past destination (0 to 63, a multiple of step, which must
// divide 64) a read of data stored at fileAddress should land: none when the
// copy is fast where it is (the move after a shifted read costs more than
// the rest of the difference), else to the data's own place in a cache line
// when step allows it, else 32 to 63 bytes after it. HDF5 counts addresses
// from the superblock, which starts the file or follows a user block of a
// multiple of 512 bytes, so an address's place in a line is its place in the
// file.
constexpr std::size_t cacheLineShift(std::uint64_t fileAddress, std::uintptr_t destination, std::size_t step) noexcept {
    const std::size_t wanted = static_cast<std::size_t>(fileAddress % kCacheLineBytes);
    const std::size_t place = static_cast<std::size_t>(destination % kCacheLineBytes);
    const std::size_t after = (place + kCacheLineBytes - wanted) % kCacheLineBytes;
    if (after == 0 || after >= kCacheLineBytes / 2) {
        return 0;
    }
    const std::size_t exact = kCacheLineBytes - after;
    if (exact % step == 0) {
        return exact;
    }
    // The first multiple of step that puts the destination half a line or
    // more after the source.
    const std::size_t halfLine = (exact + kCacheLineBytes / 2) % kCacheLineBytes;
    return (halfLine + step - 1) / step * step % kCacheLineBytes;
}

}  // namespace zelvor::hdf
