#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvor {

// The memory that reading one case file may take, counted in bytes of memory
// (not of the file's types) before anything is allocated. A few header bytes
// can declare data of any size; what a sound file needs stays in proportion to
// what it stores, so the whole of a file's reads may take at most
// kExpansion times its size on disk plus kAllowance, and no single read more
// than kSingleReadLimit.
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

    explicit MemoryBudget(std::uint64_t fileBytes) noexcept : fileBytes_(fileBytes) {}

    std::uint64_t limit() const noexcept;
    std::uint64_t used() const noexcept { return used_; }
    // The most that one more read may take.
    std::uint64_t room() const noexcept;

    // Takes bytes for a read that keeps its result. Returns why not, for a
    // message, when the read would pass either limit; nothing is taken then.
    std::optional<std::string> take(std::uint64_t bytes);

private:
    std::uint64_t fileBytes_;
    std::uint64_t used_ = 0;
};

// What reads cost in memory, by the largest layout their results may take.
// Integers: the element count times the width they are widened to in memory.
std::uint64_t integerReadBytes(std::uint64_t elements, std::uint64_t memoryWidth) noexcept;
// Texts: the buffer HDF5 fills (textBytes), one copy of it, and per row the
// larger of an owned string, a view or an offset with a pointer.
std::uint64_t textReadBytes(std::uint64_t rows, std::uint64_t textBytes) noexcept;
// One text read into the caller's buffer: copies times the text (the text
// and what the caller builds from it) and the chunk HDF5 decodes into.
std::uint64_t parsedTextReadBytes(std::uint64_t textBytes, std::uint64_t copies, std::uint64_t chunkBytes) noexcept;

}  // namespace zelvor
