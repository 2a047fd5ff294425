#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cfflib/hdf/CheckedFile.h"

namespace zelvor::hdf {

// HDF5 1.10.8 cannot load every damaged object header without losing memory
// for good: the header it allocates once the header's prefix is decoded, when
// the first chunk the prefix claims runs past the end of the file; the list of
// continuation messages it collects while it decodes a chunk, when a chunk
// one of them names (its address and length) does not lie inside the file or
// has no bytes at all.
// The memory stays allocated in HDF5's free lists, and HDF5 can no longer
// tear itself down ("infinite loop closing library" at H5close and at exit,
// in every later host process that closes it).
//
// This reads the header at address (counted from the file's base) as HDF5
// would, chunk by chunk, each chunk once, and says what is wrong when the
// first chunk or a continuation chunk does not lie inside the file (its size,
// or HDF5's end of allocation when that comes first), or a continuation chunk
// is empty, so that HDF5 is never
// asked to open the object. It decodes only what it needs for that: the
// header's prefix (versions 1 and 2), the type and size of each message, and
// the two fields of a continuation message, read where HDF5 reads them even
// when the message claims fewer bytes. A prefix of no version HDF5 knows
// passes: HDF5 refuses it without keeping anything.
std::optional<std::string> objectHeaderFault(const CheckedFile& file, std::uint64_t address);

// What the check of the object headers HDF5 loads while it opens a file
// found: which one, and what is wrong with it.
struct OpenHeaderFault {
    std::string where;  // "/" (the root group) or "the superblock's extension"
    std::string problem;
};

// What the checks need of a file's superblock, which HDF5 reads inside
// H5Fopen: where it begins (the file's base), the widths of lengths and
// addresses, the end of allocation (as the file's end, when it comes first)
// and the addresses of the root group's and the extension's object headers
// (nothing when undefined). Its position, its widths, its end of allocation
// and those two addresses are all this decodes of it. Nothing when the file
// has no superblock this understands; HDF5 then refuses the file itself.
struct Superblock {
    CheckedFile file;
    std::optional<std::uint64_t> root;
    std::optional<std::uint64_t> extension;
};
std::optional<Superblock> readSuperblock(int descriptor, std::uint64_t fileBytes);

// The check of the object headers HDF5 loads inside H5Fopen, before there is
// a file to ask about them: the root group's and the superblock extension's.
std::optional<OpenHeaderFault> openHeaderFault(const Superblock& superblock);
// The same, from the file's own superblock.
std::optional<OpenHeaderFault> openHeaderFault(int descriptor, std::uint64_t fileBytes);

}  // namespace zelvor::hdf
