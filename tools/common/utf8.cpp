/*
 * Checks UTF-8 one sequence at a time: the lead byte sets the length and the range of the second
 * byte, and later bytes need just the continuation form. isValidUtf8 steps through the text by
 * these lengths.
 */
#include "tools/common/utf8.h"

namespace cfftools {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

}  // namespace

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Read without a bounds check: pos must be less than bytes.size().
    const unsigned char lead = at(pos);
    if (lead < 0x80U) return 1;

    // The first continuation byte is restricted for some leads, which rules out
    // overlong forms, UTF-16 surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    // 0xC0 and 0xC1 are left out because they could encode only values below 0x80, which take one
    // byte.
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        if (lead == 0xE0U) low = 0xA0U;
        if (lead == 0xEDU) high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        if (lead == 0xF0U) low = 0x90U;
        if (lead == 0xF4U) high = 0x8FU;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + length > bytes.size()) return 0;
    const unsigned char second = at(pos + 1);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(pos + i))) return 0;
    }
    return length;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = utf8SequenceLength(bytes, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace cfftools
