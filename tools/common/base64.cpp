/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, each group
 * held as a 24-bit number. Both directions work from the same alphabet: the encoder indexes it,
 * and the decoder uses a table inverted from it at compile time.
 */
#include "tools/common/base64.h"

#include <array>
#include <cstdint>

namespace cfftools {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> decodingTable() {
    std::array<std::int8_t, 256> table{};
    // Marks bytes outside the alphabet. Zero would not do, as it is the value of 'A'.
    table.fill(-1);
    for (std::size_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Goes through unsigned char so that a byte such as 0xFF does not sign-extend into the rest of
    // the group.
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16U | byte(i + 1) << 8U | byte(i + 2);
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        for (const unsigned shift : {18U, 12U, 6U, 0U}) out += kAlphabet[(group >> shift) & 0x3FU];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero: "M" gives 0x4D0000, so 19 and 16, and "TQ==".
        const std::uint32_t group = byte(i) << 16U | (rest == 2 ? byte(i + 1) << 8U : 0U);
        out += kAlphabet[(group >> 18U) & 0x3FU];
        out += kAlphabet[(group >> 12U) & 0x3FU];
        out += rest == 2 ? kAlphabet[(group >> 6U) & 0x3FU] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static constexpr auto kTable = decodingTable();
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is counted in the last group alone, so a '=' in an earlier group fails the table
        // lookup. An ending such as "=A" counts as one pad, but its characters do not fit and it
        // is refused.
        const std::size_t padding = last ? (text[i + 3] == '=' ? 1U : 0U) + (text[i + 2] == '=' ? 1U : 0U) : 0U;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const bool pad = k >= 4 - padding;
            const std::int8_t value = pad ? 0 : kTable[static_cast<unsigned char>(c)];
            if (value < 0 || (pad && c != '=')) return std::nullopt;
            group = group << 6U | static_cast<std::uint32_t>(value);
        }
        // Canonical: the bits below the last byte must be zero.
        if ((padding == 1 && (group & 0xFFU) != 0) || (padding == 2 && (group & 0xFFFFU) != 0)) return std::nullopt;
        out += static_cast<char>(group >> 16U);
        if (padding < 2) out += static_cast<char>((group >> 8U) & 0xFFU);
        if (padding < 1) out += static_cast<char>(group & 0xFFU);
    }
    return out;
}

}  // namespace cfftools
