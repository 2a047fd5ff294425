#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvor {

// The memory that reading one case file may take, counted in bytes of memory
// (not of the file's types) before anything is allocated. A few header bytes
// can declare data of any size; what a sound file needs stays in proportion to
// what it stores, so the whole of a file's reads may take at most
// kExpansion times what it holds on disk plus kAllowance, and no single read
// more than kSingleReadLimit. What it holds is its size, or for a sparse file
// the bytes of its allocated blocks (bytesOnDisk.h): holes, which a file
// system reads as zeros, hold no data a read could need.
class MemoryBudget {
public:
    static constexpr std::uint64_t kExpansion = 1100;  // about the most deflate packs into one byte
    static constexpr std::uint64_t kAllowance = std::uint64_t{16} << 20;
    static constexpr std::uint64_t kSingleReadLimit = std::uint64_t{4} << 30;

    // A file of fileBytes that holds storedBytes of them on disk (less for a
    // sparse one).
    MemoryBudget(std::uint64_t fileBytes, std::uint64_t storedBytes) noexcept
        : fileBytes_(fileBytes), storedBytes_(storedBytes < fileBytes ? storedBytes : fileBytes) {}
    explicit MemoryBudget(std::uint64_t fileBytes) noexcept : MemoryBudget(fileBytes, fileBytes) {}

    std::uint64_t limit() const noexcept;
    std::uint64_t used() const noexcept { return used_; }
    // The most that one more read may take.
    std::uint64_t room() const noexcept;

    // Takes bytes for a read that keeps its result. Returns why not, for a
    // message, when the read would pass either limit; nothing is taken then.
    std::optional<std::string> take(std::uint64_t bytes);

private:
    std::uint64_t fileBytes_;
    std::uint64_t storedBytes_;
    std::uint64_t used_ = 0;
};

// What reads cost in memory, by the largest layout their results may take.
// Integers: the element count times the width they are widened to in memory.
std::uint64_t integerReadBytes(std::uint64_t elements, std::uint64_t memoryWidth) noexcept;
// Texts: the buffer HDF5 fills (textBytes), one copy of it, and per row the
// larger of an owned string, a view or an offset with a pointer.
std::uint64_t textReadBytes(std::uint64_t rows, std::uint64_t textBytes) noexcept;

}  // namespace zelvor
