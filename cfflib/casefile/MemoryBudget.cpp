/*
 * Estimates the memory that reads need and keeps their running total under a limit derived from
 * the bytes the file holds on disk. Sums and products saturate at the largest 64-bit value, so an
 * absurd extent is refused by take instead of wrapping to a small number.
 */
#include "cfflib/casefile/MemoryBudget.h"

#include <limits>

namespace zelvor {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// std::string is the largest row object any string read keeps.
constexpr std::uint64_t kRowBytes = 32;

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) noexcept {
    // Dividing first tests for overflow without causing it; a zero a is excluded because it would
    // be the divisor.
    return a != 0 && b > kMax / a ? kMax : a * b;
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) noexcept { return b > kMax - a ? kMax : a + b; }

std::string gibText(std::uint64_t bytes) { return std::to_string(bytes >> 30) + " GiB"; }

}  // namespace

std::uint64_t MemoryBudget::limit() const noexcept {
    return saturatingSum(saturatingProduct(storedBytes_, kExpansion), kAllowance);
}

std::uint64_t MemoryBudget::room() const noexcept {
    // The comparison keeps the unsigned subtraction from wrapping.
    const std::uint64_t left = limit() > used_ ? limit() - used_ : 0;
    return left < kSingleReadLimit ? left : kSingleReadLimit;
}

// A refused request leaves used_ as it was. A total exactly at the limit is accepted, so a request
// for all of room() succeeds.
std::optional<std::string> MemoryBudget::take(std::uint64_t bytes) {
    if (bytes > kSingleReadLimit) {
        return "reading it needs " + std::to_string(bytes) + " bytes of memory, more than the " +
               gibText(kSingleReadLimit) + " one read may take";
    }
    const std::uint64_t total = saturatingSum(used_, bytes);
    if (total > limit()) {
        return "reading it needs " + std::to_string(bytes) +
               " bytes of memory, which would bring the file's reads to " + std::to_string(total) +
               " bytes, more than the " + std::to_string(limit()) + " allowed for a file of " +
               std::to_string(fileBytes_) + " bytes" +
               (storedBytes_ < fileBytes_ ? " that holds " + std::to_string(storedBytes_) + " on disk" : "");
    }
    used_ = total;
    return std::nullopt;
}

std::uint64_t integerReadBytes(std::uint64_t elements, std::uint64_t memoryWidth) noexcept {
    return saturatingProduct(elements, memoryWidth);
}

std::uint64_t textReadBytes(std::uint64_t rows, std::uint64_t textBytes) noexcept {
    // Ten rows with 100 bytes of text count as 2 * 100 + 10 * 32 = 520.
    return saturatingSum(saturatingProduct(textBytes, 2), saturatingProduct(rows, kRowBytes));
}

std::uint64_t TextCost::of(std::uint64_t textBytes) const noexcept {
    return saturatingSum(saturatingProduct(textBytes, perTextByte), fixedBytes);
}

// The inverse of of(), rounded down so that the text it allows still fits the room. With 2 per
// byte, 520 fixed and a room of 1000 it gives 240, which costs 1000 again. perTextByte must not be
// 0 once room exceeds fixedBytes.
std::uint64_t TextCost::mostTextIn(std::uint64_t room) const noexcept {
    return room > fixedBytes ? (room - fixedBytes) / perTextByte : 0;
}

TextCost columnTextCost(std::uint64_t rows, std::uint64_t pointerBytes) noexcept {
    return {2, textReadBytes(rows, pointerBytes)};
}

TextCost parsedTextCost(std::uint64_t copies, std::uint64_t chunkBytes) noexcept { return {copies, chunkBytes}; }

}  // namespace zelvor
