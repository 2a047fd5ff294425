#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/UninitialisedAllocator.h"

namespace zelvor {

// The texts of one string column in a single buffer, in one of two forms:
// - packed: texts back to back, text i is bytes[end(i - 1) .. end(i));
// - padded: rows of a fixed stride as HDF5 reads a fixed-length column,
//   text i is bytes[start + i * stride .. start + i * stride + length(i)),
//   its padding left in place behind it. The rows may start a few bytes into
//   the buffer, where the read that fills them is fastest.
// Either way a hundred thousand names cost two allocations to load and two to
// free, instead of one per name, and four bytes of bookkeeping per row (eight
// for a column whose figures pass 4 GiB). Buffers are sized without a
// zero-fill; those of 2 MiB and more are mapped blocks (largeBlocks.h).
class StringColumn {
public:
    using Bytes = std::vector<char, hdf::UninitialisedAllocator<char>>;

    StringColumn() = default;

    // rows rows of stride bytes each from byte start of bytes, whose lengths
    // fillLengths sets next; bytes holds at least start + rows * stride bytes.
    static StringColumn padded(Bytes bytes, std::size_t stride, std::size_t rows, std::size_t start = 0) {
        StringColumn column;
        column.bytes_ = std::move(bytes);
        column.start_ = start;
        column.stride_ = stride;
        column.wide_ = stride > kNarrowLimit;
        column.resizeMarks(rows);
        return column;
    }
    // For a padded column: sets each row's length to lengthOf(start of the
    // row), which must be at most the stride.
    template <typename LengthOf>
    void fillLengths(LengthOf lengthOf) {
        if (wide_) {
            fill(wideMarks_, lengthOf);
        } else {
            fill(marks_, lengthOf);
        }
    }

    // For a packed column: room for rows texts of bytes bytes in all, so that
    // as many appends take no further allocation.
    void reserve(std::size_t rows, std::size_t bytes) {
        if (bytes > kNarrowLimit) {
            widen();
        }
        if (wide_) {
            wideMarks_.reserve(rows);
        } else {
            marks_.reserve(rows);
        }
        if (bytes > bytes_.size()) {
            bytes_.resize(bytes);
        }
    }
    void append(std::string_view text) {
        if (text.size() > bytes_.size() - used_) {
            bytes_.resize(std::max(used_ + text.size(), bytes_.size() * 2));
        }
        if (!text.empty()) {
            std::memcpy(bytes_.data() + used_, text.data(), text.size());
        }
        used_ += text.size();
        if (!wide_ && used_ > kNarrowLimit) {
            widen();
        }
        if (wide_) {
            wideMarks_.push_back(used_);
        } else {
            marks_.push_back(static_cast<std::uint32_t>(used_));
        }
    }

    std::size_t size() const noexcept { return wide_ ? wideMarks_.size() : marks_.size(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view operator[](std::size_t row) const {
        if (stride_ != 0) {
            return std::string_view(bytes_.data() + start_ + row * stride_, mark(row));
        }
        const std::size_t begin = row == 0 ? 0 : mark(row - 1);
        return std::string_view(bytes_.data() + begin, mark(row) - begin);
    }

private:
    static constexpr std::size_t kNarrowLimit = std::numeric_limits<std::uint32_t>::max();

    std::size_t mark(std::size_t row) const { return wide_ ? wideMarks_[row] : marks_[row]; }

    void resizeMarks(std::size_t rows) {
        if (wide_) {
            wideMarks_.resize(rows);
        } else {
            marks_.resize(rows);
        }
    }
    template <typename Marks, typename LengthOf>
    void fill(Marks& marks, LengthOf lengthOf) {
        const char* row = bytes_.data() + start_;
        for (auto& length : marks) {
            length = static_cast<typename Marks::value_type>(lengthOf(row));
            row += stride_;
        }
    }
    // Moves the packed ends to eight bytes each, once the texts pass 4 GiB.
    void widen() {
        if (wide_) {
            return;
        }
        wideMarks_.assign(marks_.begin(), marks_.end());
        marks_ = {};
        wide_ = true;
    }

    // Sized to its capacity; a packed column's texts fill the first used_.
    Bytes bytes_;
    std::size_t used_ = 0;
    std::size_t start_ = 0;   // padded: where row 0 starts in bytes_
    std::size_t stride_ = 0;  // 0: packed
    bool wide_ = false;
    hdf::IntegerColumn<std::uint32_t> marks_;
    hdf::IntegerColumn<std::uint64_t> wideMarks_;
};

}  // namespace zelvor
