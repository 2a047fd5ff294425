#pragma once

#include <array>
#include <string_view>

namespace gtm::import {

// A set of byte values, for membership tests in one lookup. Bytes are
// compared as they are: no locale, no case folding; 0x80 to 0xFF are
// ordinary members.
class ByteSet {
public:
    constexpr ByteSet() = default;
    constexpr explicit ByteSet(std::string_view members) { add(members); }

    constexpr void add(std::string_view members) {
        for (const char byte : members) {
            members_[static_cast<unsigned char>(byte)] = true;
        }
    }
    constexpr bool contains(char byte) const { return members_[static_cast<unsigned char>(byte)]; }

private:
    std::array<bool, 256> members_{};
};

}  // namespace gtm::import
