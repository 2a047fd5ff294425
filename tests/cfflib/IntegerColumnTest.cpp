// Integer columns around the size where their memory moves from the heap to
// blocks mapped from the kernel: values survive growth across that edge in
// both directions, and every block is freed the way it was taken (a heap
// pointer handed to munmap, or a mapping to free, shows under the sanitizers
// or as a crash).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/largeBlocks.h"

namespace {

using zelvor::hdf::IntegerColumn;
using zelvor::hdf::kLargeBlockBytes;

constexpr std::size_t kEdge = kLargeBlockBytes / sizeof(std::int32_t);

std::int32_t valueAt(std::size_t i) { return static_cast<std::int32_t>(i * 7919 % 1000003); }

void fill(IntegerColumn<std::int32_t>& column, std::size_t from) {
    for (std::size_t i = from; i < column.size(); ++i) column[i] = valueAt(i);
}

std::size_t firstWrong(const IntegerColumn<std::int32_t>& column) {
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i] != valueAt(i)) return i;
    }
    return column.size();
}

TEST(IntegerColumn, KeepsItsValuesWhenGrownOrShrunkAcrossTheMappedBlockEdge) {
    const std::size_t sizes[][2] = {
        {10, 1000}, {kEdge - 1, kEdge}, {kEdge, kEdge + 1}, {1000, 3 * kEdge + 5}, {3 * kEdge + 5, 10}};
    for (const auto& [first, second] : sizes) {
        SCOPED_TRACE(std::to_string(first) + " -> " + std::to_string(second));
        IntegerColumn<std::int32_t> column(first);
        fill(column, 0);
        column.resize(second);
        fill(column, first < second ? first : second);
        column.shrink_to_fit();
        EXPECT_EQ(firstWrong(column), column.size());
        const IntegerColumn<std::int32_t> copy = column;
        EXPECT_EQ(firstWrong(copy), copy.size());
    }
}

TEST(IntegerColumn, MappedBlocksStartOnAHugePageBoundary) {
    const IntegerColumn<std::uint64_t> column(kLargeBlockBytes / sizeof(std::uint64_t) * 3 + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(column.data()) % (std::uintptr_t{2} << 20), 0u);
}

}  // namespace
