#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <string>

namespace cfftest {

// Up to maxPieces pieces drawn from pieces and joined: inputs for tests that
// compare a hand-written parser with the standard library on many texts.
inline std::string randomText(std::mt19937& random, std::span<const std::string> pieces, std::size_t maxPieces) {
    std::uniform_int_distribution<std::size_t> length(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) {
        text += pieces[pick(random)];
    }
    return text;
}

}  // namespace cfftest
