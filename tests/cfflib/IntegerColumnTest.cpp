// Integer columns leave new elements unwritten but must otherwise behave as
// vectors: values survive growth and shrinking, copies and the release of
// their memory (a wrong size handed back to the allocator shows under the
// sanitizers).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cfflib/hdf/IntegerColumn.h"

namespace {

using zelvor::hdf::IntegerColumn;

constexpr std::size_t kLarge = std::size_t{3} << 19;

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

TEST(IntegerColumn, KeepsItsValuesWhenGrownShrunkOrCopied) {
    const std::size_t sizes[][2] = {{10, 1000}, {1000, kLarge + 5}, {kLarge + 5, 10}, {kLarge, kLarge + 1}};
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

}  // namespace
