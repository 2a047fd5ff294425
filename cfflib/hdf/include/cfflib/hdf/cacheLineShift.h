#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvor::hdf {

// Linux copies a file's bytes out of the page cache several times slower on
// some x86-64 processors (3-7 x on the machines we measure on) when the
// destination's place in its 4 KiB page lies 1 to 31 bytes after the
// source's, the source's place being that of the data's file offset; at the
// same place, 32 bytes or more after it, or anywhere before it, the copy runs
// at full speed. A copy in user space of a large block (glibc's memcpy with
// `rep movsb`) has the same slow band. HDF5 reads a large contiguous dataset
// straight from the file into the caller's buffer, so the buffer's place
// decides which copy it gets.
inline constexpr std::size_t kPageBytes = 4096;
inline constexpr std::size_t kSlowBandBytes = 32;

// The room a shifted destination needs beyond its data.
inline constexpr std::size_t kCacheLineBytes = 64;

// Reads smaller than this go through HDF5's own sieve buffer: their place
// does not matter.
inline constexpr std::size_t kLinePlacedReadBytes = std::size_t{64} << 10;

// How many bytes destination's place in its page lies after source's
// (addresses, or places in a page), 0 to kPageBytes - 1.
constexpr std::size_t placeAfter(std::uint64_t source, std::uint64_t destination) noexcept {
    return static_cast<std::size_t>((destination % kPageBytes + kPageBytes - source % kPageBytes) % kPageBytes);
}

// Whether a copy of data at source into destination takes the slow band.
constexpr bool inSlowBand(std::uint64_t source, std::uint64_t destination) noexcept {
    const std::size_t after = placeAfter(source, destination);
    return after > 0 && after < kSlowBandBytes;
}

// How many bytes past destination (less than kCacheLineBytes, a multiple of
// step, which must be a power of two up to 16) a read of data stored at
// fileAddress should land: none when the copy is fast where it is, else the
// least that puts it kSlowBandBytes or more after the data's place. HDF5's
// addresses of raw data (H5Dget_offset) count from the start of the file,
// user block included.
constexpr std::size_t cacheLineShift(std::uint64_t fileAddress, std::uintptr_t destination, std::size_t step) noexcept {
    if (!inSlowBand(fileAddress, destination)) {
        return 0;
    }
    return (kSlowBandBytes - placeAfter(fileAddress, destination) + step - 1) / step * step;
}

}  // namespace zelvor::hdf
