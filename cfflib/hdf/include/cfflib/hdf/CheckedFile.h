#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zelvor::hdf {

// A file whose structures the library checks before HDF5 uses them, read
// with pread (its descriptor's offset is left alone), and what the checks
// need to know of it.
struct CheckedFile {
    int descriptor = -1;
    std::uint64_t fileBytes = 0;  // the file's size
    std::uint64_t base = 0;       // where HDF5's address 0 lies in the file (after a user block)
    unsigned lengthBytes = 8;     // the widths of lengths and addresses, from the superblock
    unsigned addressBytes = 8;
};

// HDF5 accepts widths of up to 32 bytes for lengths and addresses.
inline constexpr unsigned kMostFieldBytes = 32;

// Reads bytes at offset of file into into; false when they are not all there.
bool readAt(const CheckedFile& file, std::uint64_t offset, unsigned char* into, std::size_t bytes);

// Where HDF5's signature begins in file, looked for where HDF5 looks for it:
// at byte 0, 512, 1024, 2048 and so on. Nothing when no such place holds it,
// or when a read fails; readFailed then says which.
std::optional<std::uint64_t> hdf5SignatureAt(const CheckedFile& file, bool& readFailed);

// A little-endian field of width bytes; one that does not fit 64 bits
// saturates, so that every bound refuses it as too large.
std::uint64_t littleEndian(const unsigned char* bytes, unsigned width);

}  // namespace zelvor::hdf
