#pragma once

#include <cstdint>
#include <string>

namespace cfftest {

// Which of a file's local heaps (with a free block) loopLocalHeap damages:
// the first in the file (the root group's, in a file HDF5 wrote) or the last.
enum class WhichHeap { First, Last };

// Makes the free list of a local heap of the HDF5 file at path run in a
// circle: its first free block names itself as the next. The file must have
// been written with HDF5's default widths (8-byte lengths and addresses, no
// user block), as the CFF writer writes it. Returns the byte offset of the
// heap's header; throws std::runtime_error when the file has no such heap.
std::uint64_t loopLocalHeap(const std::string& path, WhichHeap which);

}  // namespace cfftest
