#include "cfflib/hdf/localHeapCheck.h"

#include <array>
#include <cstring>
#include <string>

namespace zelvor::hdf {
namespace {

// "No free block" in a local heap's free list.
constexpr std::uint64_t kNoFreeBlock = 1;
// Signature, version, three reserved bytes; then the data segment's size, the
// free list's head (lengths) and the segment's address.
constexpr std::size_t kHeaderFixedBytes = 8;

// One step of the walk: the next block's offset, or where the walk ends.
struct Step {
    enum class Kind { Next, LeftToHdf5, PastSegment } kind;
    std::uint64_t next = 0;
};

}  // namespace

std::optional<ReadRefusal> localHeapFault(const CheckedFile& file, std::uint64_t headerAt,
                                          std::span<const unsigned char> header) {
    const unsigned length = file.lengthBytes;
    const unsigned address = file.addressBytes;
    if (length == 0 || length > kMostFieldBytes || address == 0 || address > kMostFieldBytes) return std::nullopt;
    // HDF5's first read of a heap may stop short of the whole header (at the
    // end of its allocated space); the rest is then read here.
    std::array<unsigned char, kHeaderFixedBytes + 3 * kMostFieldBytes> fields{};
    const std::size_t headerBytes = kHeaderFixedBytes + 2 * length + address;
    if (header.size() >= headerBytes) {
        std::memcpy(fields.data(), header.data(), headerBytes);
    } else if (!readAt(file, headerAt, fields.data(), headerBytes)) {
        return std::nullopt;
    }
    if (std::memcmp(fields.data(), "HEAP", 4) != 0 || fields[4] != 0) return std::nullopt;
    const std::uint64_t segmentBytes = littleEndian(fields.data() + kHeaderFixedBytes, length);
    const std::uint64_t head = littleEndian(fields.data() + kHeaderFixedBytes + length, length);
    const std::uint64_t segmentAddress = littleEndian(fields.data() + kHeaderFixedBytes + 2 * length, address);
    if (head == kNoFreeBlock || head >= segmentBytes) return std::nullopt;
    if (file.base > file.fileBytes || segmentAddress > file.fileBytes - file.base ||
        segmentBytes > file.fileBytes - file.base - segmentAddress) {
        return std::nullopt;
    }
    const std::uint64_t segmentAt = file.base + segmentAddress;
    const std::size_t blockFields = 2 * std::size_t{length};

    // HDF5's rules for one block at offset: inside the segment, a next
    // offset that is not 0, a size that ends inside the segment.
    const auto follow = [&](std::uint64_t offset) -> Step {
        if (offset >= segmentBytes) return {Step::Kind::LeftToHdf5};
        if (segmentBytes - offset < blockFields) return {Step::Kind::PastSegment};
        std::array<unsigned char, 2 * kMostFieldBytes> block{};
        if (!readAt(file, segmentAt + offset, block.data(), blockFields)) return {Step::Kind::LeftToHdf5};
        const std::uint64_t next = littleEndian(block.data(), length);
        const std::uint64_t size = littleEndian(block.data() + length, length);
        if (next == 0 || size > segmentBytes - offset) return {Step::Kind::LeftToHdf5};
        return {Step::Kind::Next, next};
    };
    const auto refusal = [&](const char* problem) {
        return ReadRefusal{"local heap at byte " + std::to_string(headerAt), problem};
    };

    // Brent's cycle detection: the hare walks the list; the tortoise waits
    // at the hare's place of the last power of two steps.
    std::uint64_t tortoise = head;
    std::uint64_t hare = head;
    std::uint64_t power = 1;
    std::uint64_t steps = 0;
    for (;;) {
        const Step step = follow(hare);
        if (step.kind == Step::Kind::LeftToHdf5) return std::nullopt;
        if (step.kind == Step::Kind::PastSegment) {
            return refusal(
                "its free list names a block at the very end of its data segment (HDF5 would read the "
                "block's fields past the segment)");
        }
        hare = step.next;
        if (hare == kNoFreeBlock) return std::nullopt;
        if (hare == tortoise) return refusal("its free list runs in a circle (HDF5 would follow it without end)");
        if (++steps == power) {
            tortoise = hare;
            power *= 2;
            steps = 0;
        }
    }
}

}  // namespace zelvor::hdf
