#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

// The texts of one string column in a single buffer: text i is
// bytes_[ends_[i - 1] .. ends_[i]). A hundred thousand names then cost two
// allocations to load and two to free, instead of one per name.
class StringColumn {
public:
    void reserve(std::size_t rows, std::size_t bytes) {
        ends_.reserve(rows);
        bytes_.reserve(bytes);
    }
    void append(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::string_view operator[](std::size_t row) const {
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::string_view(bytes_).substr(begin, ends_[row] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace zelvor
