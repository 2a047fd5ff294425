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
    // What a settings read takes, in multiples of its text: the text itself,
    // and twice as much again for what a reader builds from it. No parse of
    // a settings text holds more than twice the text beyond the text, and the
    // reader sees only the provider, not the budget: charging the read for
    // both keeps the whole build within the budget, or refuses the block
    // before its text is read.
    static constexpr std::uint64_t kSettingsTextCopies = 3;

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

// What a read of texts takes in memory as a function of the bytes of its
// texts: perTextByte for each of them, and fixedBytes besides.
struct TextCost {
    std::uint64_t perTextByte = 1;
    std::uint64_t fixedBytes = 0;

    std::uint64_t of(std::uint64_t textBytes) const noexcept;
    // The most text bytes whose cost fits in room.
    std::uint64_t mostTextIn(std::uint64_t room) const noexcept;
};
// A column of rows texts, as textReadBytes counts it; pointerBytes is what
// HDF5 keeps per row for variable-length texts (0 for fixed-length ones),
// counted with the texts.
TextCost columnTextCost(std::uint64_t rows, std::uint64_t pointerBytes) noexcept;
// One text read into the caller's buffer: copies times the text (the text
// and what the caller builds from it) and the chunk HDF5 decodes into.
TextCost parsedTextCost(std::uint64_t copies, std::uint64_t chunkBytes) noexcept;

}  // namespace zelvor
