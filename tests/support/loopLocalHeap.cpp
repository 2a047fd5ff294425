/*
 * Loads the file into memory, looks for a heap header with a usable free block, and overwrites the
 * start of that block with the block's own offset before writing the file back.
 */
#include "tests/support/loopLocalHeap.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/support/FileBytes.h"

namespace cfftest {
namespace {

std::uint64_t littleEndian(const char* bytes) {
    std::uint64_t value = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

std::uint64_t loopLocalHeap(const std::string& path, WhichHeap which) {
    std::vector<char> bytes = readFileBytes(path);
    std::optional<std::uint64_t> chosen;
    // Signature and version 0, the data segment's size, the free list's head
    // and the segment's address; the first free block's fields lie inside it.
    for (std::size_t at = 0; at + 32 <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, "HEAP", 4) != 0 || bytes[at + 4] != 0) continue;
        const std::uint64_t segmentBytes = littleEndian(bytes.data() + at + 8);
        const std::uint64_t head = littleEndian(bytes.data() + at + 16);
        const std::uint64_t segment = littleEndian(bytes.data() + at + 24);
        // A head of 1 marks an empty free list. The 16 bytes are the block's two 8-byte fields.
        if (head == 1 || head + 16 > segmentBytes || segment > bytes.size() || segment + segmentBytes > bytes.size()) {
            continue;
        }
        chosen = at;
        if (which == WhichHeap::First) break;
    }
    if (!chosen) {
        throw std::runtime_error(path + " has no local heap with a free block");
    }
    // Offsets in the list count from the segment: with head 48 and a segment at 800, the 48 is
    // written at byte 848.
    const std::uint64_t head = littleEndian(bytes.data() + *chosen + 16);
    const std::uint64_t block = littleEndian(bytes.data() + *chosen + 24) + head;
    for (std::uint64_t i = 0; i < 8; ++i) bytes[block + i] = static_cast<char>((head >> (8 * i)) & 0xff);
    writeFileBytes(path, bytes);
    return *chosen;
}

}  // namespace cfftest
