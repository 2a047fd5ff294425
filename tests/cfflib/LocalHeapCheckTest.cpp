// The check of a local heap's free list that the case-file driver runs when
// HDF5 reads a heap's header: on heaps laid out byte by byte in a small file,
// a list that runs in a circle is found however it is reached, and every list
// that HDF5 would end or refuse by itself passes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfflib/hdf/localHeapCheck.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/littleEndianBytes.h"

namespace {

using cfftest::littleEndianBytes;
using zelvor::hdf::CheckedFile;
using zelvor::hdf::localHeapFault;
using zelvor::hdf::ReadRefusal;

constexpr const char* kCircle = "its free list runs in a circle (HDF5 would follow it without end)";
constexpr const char* kPastSegment =
    "its free list names a block at the very end of its data segment (HDF5 would read the block's fields past the "
    "segment)";

// One free block of a heap: the offset of the next one (1 ends the list) and
// its size.
struct Block {
    std::uint64_t offset;
    std::uint64_t next;
    std::uint64_t size = 16;
};

// A file of 4 KiB (its first base bytes a user block) with one heap header at
// headerAt, a data segment of segmentBytes at address 256 (counted from the
// base) and the free blocks in it.
struct Heap {
    std::uint64_t segmentBytes = 512;
    std::uint64_t head = 64;
    std::vector<Block> blocks;
    unsigned width = 8;  // of lengths and addresses both
    std::uint64_t base = 0;
    std::string signature = "HEAP";
    char version = 0;
    std::string reserved = std::string(3, '\0');
    std::uint64_t segmentAddress = 256;
    std::uint64_t headerAt = 96;  // counted from the base
    std::uint64_t fileBytes = 4096;

    std::string header() const {
        return signature + version + reserved + littleEndianBytes(segmentBytes, width) +
               littleEndianBytes(head, width) + littleEndianBytes(segmentAddress, width);
    }

    std::string bytes() const {
        std::string file(fileBytes, '\0');
        file.replace(base + headerAt, header().size(), header());
        for (const Block& block : blocks) {
            if (base + segmentAddress + block.offset >= fileBytes) continue;
            const std::string fields = littleEndianBytes(block.next, width) + littleEndianBytes(block.size, width);
            file.replace(base + segmentAddress + block.offset, fields.size(), fields);
        }
        return file;
    }
};

// Writes heap's file and checks it as the driver does, with the bytes of
// HDF5's read of the header: headerRead of them (all of the header and what
// follows, or fewer when HDF5's read stopped short).
std::optional<ReadRefusal> check(const Heap& heap, std::size_t headerRead = 512) {
    const cfftest::TempDir dir;
    const std::string path = dir.file("heap.bin");
    const std::string bytes = heap.bytes();
    cfftest::writeFileBytes(path, bytes);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    const std::uint64_t at = heap.base + heap.headerAt;
    const std::string read = bytes.substr(at, headerRead);
    const CheckedFile file{descriptor, bytes.size(), heap.base, heap.width, heap.width};
    std::optional<ReadRefusal> refusal =
        localHeapFault(file, at, {reinterpret_cast<const unsigned char*>(read.data()), read.size()});
    ::close(descriptor);
    return refusal;
}

struct HeapCase {
    const char* name;
    Heap heap;
    const char* problem;  // nullptr: the heap passes
    std::size_t headerRead = 512;
};

Heap withBlocks(std::vector<Block> blocks, std::uint64_t head = 64) {
    Heap heap;
    heap.head = head;
    heap.blocks = std::move(blocks);
    return heap;
}

template <typename Change>
Heap changed(Heap heap, Change change) {
    change(heap);
    return heap;
}

// A list of n blocks 16 bytes apart from offset 16, whose last block's next
// is last (1 to end it).
Heap chain(std::uint64_t n, std::uint64_t last) {
    std::vector<Block> blocks;
    for (std::uint64_t i = 0; i < n; ++i) {
        blocks.push_back({16 + 16 * i, i + 1 == n ? last : 32 + 16 * i});
    }
    Heap heap = withBlocks(blocks, 16);
    heap.segmentBytes = 16 + 16 * n;
    heap.fileBytes = heap.segmentAddress + heap.segmentBytes;
    return heap;
}

const Heap kSelfLoop = withBlocks({{64, 64}});

const HeapCase kCases[] = {
    {"OneBlockThatNamesItself", kSelfLoop, kCircle},
    {"TwoBlocksThatNameEachOther", withBlocks({{64, 128}, {128, 64}}), kCircle},
    // The walk finds a circle that starts far along the list, whatever its length.
    {"ACircleOfSevenAfterFortyBlocks", chain(47, 16 + 16 * 40), kCircle},
    {"ACircleOfTheWholeLongList", chain(300, 16), kCircle},
    {"AListOfThreeThatEnds", withBlocks({{64, 128}, {128, 256}, {256, 1}}), nullptr},
    {"ALongListThatEnds", chain(300, 1), nullptr},
    {"NoFreeBlock", withBlocks({}, 1), nullptr},
    // HDF5 ignores the reserved bytes, so the check must not trust them.
    {"ACircleBehindReservedBytesThatAreNotZero", changed(kSelfLoop, [](Heap& h) { h.reserved = "\1\2\3"; }), kCircle},
    {"ACircleInAFileWithAUserBlock", changed(kSelfLoop, [](Heap& h) { h.base = 512; }), kCircle},
    {"ACircleOfFourByteFields", changed(kSelfLoop, [](Heap& h) { h.width = 4; }), kCircle},
    // HDF5's first read of a heap may end inside the header.
    {"ACircleWhoseHeaderHdf5ReadInPart", kSelfLoop, kCircle, 12},
    // Another structure HDF5 reads as heap memory (a fractal heap's block).
    {"NoHeapSignature", changed(kSelfLoop, [](Heap& h) { h.signature = "FHDB"; }), nullptr},
    // HDF5 refuses these lists itself, before it could go round.
    {"AnotherVersion", changed(kSelfLoop, [](Heap& h) { h.version = 1; }), nullptr},
    {"AHeadOutsideTheSegment", changed(kSelfLoop, [](Heap& h) { h.head = h.segmentBytes; }), nullptr},
    {"ABlockOutsideTheSegment", withBlocks({{64, 512}, {128, 64}}), nullptr},
    {"ANextOffsetOfZero", withBlocks({{64, 0}}), nullptr},
    {"ABlockWhoseSizeRunsPastTheSegment", withBlocks({{64, 64, 449}}), nullptr},
    {"ABlockThatEndsTheSegment", withBlocks({{64, 496, 16}, {496, 64, 16}}), kCircle},
    // HDF5 reads the whole segment before it walks the list; its read past
    // the end of the file fails.
    {"ASegmentPastTheEndOfTheFile", changed(kSelfLoop, [](Heap& h) { h.segmentBytes = 4096 - 256 + 1; }), nullptr},
    {"ASegmentAddressPastTheEndOfTheFile", changed(kSelfLoop, [](Heap& h) { h.segmentAddress = 1ull << 40; }), nullptr},
    // A block too near the segment's end for its two lengths: HDF5 would read
    // them past the segment it allocated.
    {"ABlockTooNearTheSegmentsEnd", withBlocks({{64, 500}}), kPastSegment},
};

class LocalHeapCheck : public ::testing::TestWithParam<HeapCase> {};

TEST_P(LocalHeapCheck, RefusesOnlyWhatHdf5WouldFollowWithoutEnd) {
    const HeapCase& c = GetParam();
    const std::optional<ReadRefusal> refusal = check(c.heap, c.headerRead);
    if (c.problem == nullptr) {
        EXPECT_FALSE(refusal.has_value()) << refusal->problem;
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->where, "local heap at byte " + std::to_string(c.heap.base + c.heap.headerAt));
    EXPECT_EQ(refusal->problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(Heaps, LocalHeapCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeapCase>& heap) { return std::string(heap.param.name); });

}  // namespace
