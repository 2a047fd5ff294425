#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvor {

// The texts of one string column in a single buffer: text i is
// bytes_[ends_[i - 1] .. ends_[i]). A hundred thousand names then cost two
// allocations to load and two to free, instead of one per name.
class StringColumn {
public:
    StringColumn() = default;
    // Takes texts already packed back to back in bytes, text i ending at
    // ends[i]; bytes holds at least ends.back() bytes.
    StringColumn(std::unique_ptr<char[]> bytes, std::vector<std::size_t> ends)
        : bytes_(std::move(bytes)), ends_(std::move(ends)) {
        used_ = ends_.empty() ? 0 : ends_.back();
        capacity_ = used_;
    }

    void reserve(std::size_t rows, std::size_t bytes) {
        ends_.reserve(rows);
        if (bytes > capacity_) {
            grow(bytes);
        }
    }
    void append(std::string_view text) {
        if (text.size() > capacity_ - used_) {
            grow(std::max(used_ + text.size(), capacity_ * 2));
        }
        if (!text.empty()) {
            std::memcpy(bytes_.get() + used_, text.data(), text.size());
        }
        used_ += text.size();
        ends_.push_back(used_);
    }

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::string_view operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::string_view(bytes_.get() + begin, ends_[row] - begin);
    }

private:
    // Left uninitialised beyond the texts: only appended bytes are read.
    void grow(std::size_t capacity) {
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (used_ > 0) {
            std::memcpy(bytes.get(), bytes_.get(), used_);
        }
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::vector<std::size_t> ends_;
};

}  // namespace zelvor
