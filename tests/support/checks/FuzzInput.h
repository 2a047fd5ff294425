#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cffcheck {

// Reads a fuzz input front to back: a few control bytes, then strings. Reads
// past the end yield zero bytes and empty strings, so every input decodes.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::uint16_t twoBytes() {
        const auto low = byte();
        const auto high = byte();
        return static_cast<std::uint16_t>(low | (high << 8));
    }

    std::string take(std::size_t count) {
        const std::size_t n = count < size_ - pos_ ? count : size_ - pos_;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

    std::string rest() { return take(size_ - pos_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// An input's bytes as one string.
inline std::string asText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace cffcheck
