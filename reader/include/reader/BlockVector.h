#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace gtm::import {

// A growable array of plain values kept in blocks of kBlockSize elements.
// Growing adds a block and never moves what is stored, so the array never
// holds its elements twice, as a vector does while it moves them into a
// larger buffer, and it takes at most one block more than its elements. Its
// iterators are random access, for the standard sorts and searches.
template <typename T>
class BlockVector {
    static_assert(std::is_trivially_copyable_v<T>, "blocks hold values that need no construction");
    using Block = std::unique_ptr<T[]>;

public:
    static constexpr std::size_t kBlockSize = 4096;

    // Refers to the element at an index of the blocks it was made from;
    // valid until the array grows.
    template <typename Value>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(const Block* blocks, difference_type index) : blocks_(blocks), index_(index) {}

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
            return blocks_[i / kBlockSize][i % kBlockSize];
        }

        const Block* blocks_ = nullptr;
        difference_type index_ = 0;
    };

    using iterator = Iterator<T>;
    using const_iterator = Iterator<const T>;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T& back() const { return (*this)[size_ - 1]; }
    const T& operator[](std::size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }

    void push_back(const T& value) {
        if (size_ == blocks_.size() * kBlockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlockSize));
        }
        blocks_[size_ / kBlockSize][size_ % kBlockSize] = value;
        ++size_;
    }

    // Keeps the first count elements and frees the blocks no longer needed.
    void truncate(std::size_t count) {
        if (count >= size_) {
            return;
        }
        blocks_.resize((count + kBlockSize - 1) / kBlockSize);
        size_ = count;
    }

    iterator begin() { return {blocks_.data(), 0}; }
    iterator end() { return {blocks_.data(), static_cast<std::ptrdiff_t>(size_)}; }
    const_iterator begin() const { return {blocks_.data(), 0}; }
    const_iterator end() const { return {blocks_.data(), static_cast<std::ptrdiff_t>(size_)}; }

private:
    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

}  // namespace gtm::import
