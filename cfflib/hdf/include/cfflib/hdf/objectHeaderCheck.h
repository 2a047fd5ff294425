#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cfflib/hdf/CheckedFile.h"

namespace zelvor::hdf {

// An object's header may go on in further chunks, each named by a
// continuation message (its address and length) in an earlier one. HDF5
// 1.10.8 collects those messages while it decodes a header and frees the list
// only once every chunk has loaded: when one fails to load (it lies past the
// end of the file), the list stays allocated in HDF5's free lists for good,
// and HDF5 can no longer tear itself down ("infinite loop closing library"
// at H5close and at exit, in every later host process that closes it).
//
// This follows the continuation messages of the header at address (counted
// from the file's base), chunk by chunk as HDF5 would, each chunk once, and
// says what is wrong when one names a chunk that does not lie inside the
// file, so that HDF5 is never asked to open the object. It decodes only what
// it needs for that: the header's prefix (versions 1 and 2), the type and
// size of each message, and the two fields of a continuation message, read
// where HDF5 reads them even when the message claims fewer bytes. A header
// HDF5 cannot load at all passes: HDF5 refuses it before it lists anything.
std::optional<std::string> objectHeaderFault(const CheckedFile& file, std::uint64_t address);

// What the check of the object headers HDF5 loads while it opens a file
// found: which one, and what is wrong with it.
struct OpenHeaderFault {
    std::string where;  // "/" (the root group) or "the superblock's extension"
    std::string problem;
};

// The same for the headers HDF5 loads inside H5Fopen, before there is a file
// to ask about them: the root group's and the superblock extension's, found
// through the superblock (its position, its widths, its end of allocation
// and the two addresses are all this decodes of it). Nothing when the file
// has no superblock this understands; HDF5 then refuses the file itself.
std::optional<OpenHeaderFault> openHeaderFault(int descriptor, std::uint64_t fileBytes);

}  // namespace zelvor::hdf
