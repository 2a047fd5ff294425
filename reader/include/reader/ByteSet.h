#pragma once

#include <array>
#include <string_view>

namespace gtm::import {

// Membership table over all 256 byte values, so that a test for "is this byte
// in the set" costs one lookup whatever the size of the set.
class ByteSet {
public:
    ByteSet() = default;
    explicit ByteSet(std::string_view members);

    void add(std::string_view members);
    bool contains(char byte) const noexcept { return member_[static_cast<unsigned char>(byte)]; }

private:
    std::array<bool, 256> member_{};
};

// The white-space bytes of the classic locale: " \t\n\v\f\r".
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

inline constexpr bool isWhiteSpace(char byte) noexcept { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

inline constexpr bool isDigit(char byte) noexcept { return byte >= '0' && byte <= '9'; }

}  // namespace gtm::import
