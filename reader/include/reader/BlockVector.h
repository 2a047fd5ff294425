#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace gtm::import {

// A growable array kept in blocks of kBlockSize elements. Growing adds a
// block and never moves what is stored, so the array never holds its
// elements twice, as a vector does while it moves them into a larger buffer,
// and it takes at most one block more than its elements. Its iterators are
// random access, for the standard sorts and searches.
template <typename T>
class BlockVector {
    using Blocks = std::vector<std::vector<T>>;

public:
    static constexpr std::size_t kBlockSize = 4096;

    // Refers to the element at an index of the blocks it was made from.
    template <typename Value, typename BlockList>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(BlockList* blocks, difference_type index) : blocks_(blocks), index_(index) {}

        reference operator*() const { return at(index_); }
        pointer operator->() const { return &at(index_); }
        reference operator[](difference_type offset) const { return at(index_ + offset); }

        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) { return std::exchange(*this, *this + 1); }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) { return std::exchange(*this, *this - 1); }
        Iterator& operator+=(difference_type offset) {
            index_ += offset;
            return *this;
        }
        Iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
        friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.index_ - b.index_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend std::strong_ordering operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

    private:
        reference at(difference_type index) const {
            const auto i = static_cast<std::size_t>(index);
            return (*blocks_)[i / kBlockSize][i % kBlockSize];
        }

        BlockList* blocks_ = nullptr;
        difference_type index_ = 0;
    };

    using iterator = Iterator<T, Blocks>;
    using const_iterator = Iterator<const T, const Blocks>;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& back() { return blocks_.back().back(); }
    const T& back() const { return blocks_.back().back(); }
    const T& operator[](std::size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }

    void push_back(const T& value) {
        if (size_ % kBlockSize == 0) {
            // Made whole before it joins, so that a failed allocation leaves
            // every block but the last one full.
            std::vector<T> block;
            block.reserve(kBlockSize);
            blocks_.push_back(std::move(block));
        }
        blocks_.back().push_back(value);
        ++size_;
    }

    // Keeps the first count elements and frees the blocks no longer needed.
    void truncate(std::size_t count) {
        if (count >= size_) {
            return;
        }
        const std::size_t blocks = (count + kBlockSize - 1) / kBlockSize;
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(blocks), blocks_.end());
        if (count % kBlockSize != 0) {
            std::vector<T>& last = blocks_.back();
            last.erase(last.begin() + static_cast<std::ptrdiff_t>(count % kBlockSize), last.end());
        }
        size_ = count;
    }

    iterator begin() { return {&blocks_, 0}; }
    iterator end() { return {&blocks_, static_cast<std::ptrdiff_t>(size_)}; }
    const_iterator begin() const { return {&blocks_, 0}; }
    const_iterator end() const { return {&blocks_, static_cast<std::ptrdiff_t>(size_)}; }

private:
    Blocks blocks_;
    std::size_t size_ = 0;
};

}  // namespace gtm::import
