#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/UninitialisedAllocator.h"

namespace zelvor::hdf {

// The texts of one string column in a single buffer, in one of two forms:
// - padded: the rows of a fixed-length column as HDF5 reads them, stride
//   bytes each; text i is the first marks[i] bytes of row i, its padding
//   left in place behind it;
// - packed: texts back to back; text i ends at byte marks[i] and starts
//   where text i - 1 ends.
// Either way a column costs two allocations, not one per text.
class StringColumn {
public:
    using Bytes = std::vector<char, UninitialisedAllocator<char>>;
    using Marks = IntegerColumn<std::size_t>;

    StringColumn() = default;

    // bytes holds lengths.size() rows of stride bytes (stride at least 1);
    // each length is at most stride.
    static StringColumn padded(Bytes bytes, std::size_t stride, Marks lengths) {
        return StringColumn(std::move(bytes), stride, std::move(lengths));
    }
    // ends ascend; the last is at most bytes.size().
    static StringColumn packed(Bytes bytes, Marks ends) { return StringColumn(std::move(bytes), 0, std::move(ends)); }

    std::size_t size() const noexcept { return marks_.size(); }
    bool empty() const noexcept { return marks_.empty(); }
    std::string_view operator[](std::size_t row) const {
        if (stride_ != 0) {
            return {bytes_.data() + row * stride_, marks_[row]};
        }
        const std::size_t begin = row == 0 ? 0 : marks_[row - 1];
        return {bytes_.data() + begin, marks_[row] - begin};
    }

private:
    StringColumn(Bytes bytes, std::size_t stride, Marks marks)
        : bytes_(std::move(bytes)), stride_(stride), marks_(std::move(marks)) {}

    Bytes bytes_;
    std::size_t stride_ = 0;  // 0: packed
    Marks marks_;
};

}  // namespace zelvor::hdf
