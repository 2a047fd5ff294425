#include "tools/report/printable.h"

#include <utf8proc.h>

#include "tools/common/utf8.h"

namespace cffreport {
namespace {

void appendHexEscape(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4U];
    out += kDigits[byte & 0x0FU];
}

}  // namespace

std::string printable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        // Printable ASCII, nearly every byte of a zone name, is kept as it is.
        if (byte >= 0x20U && byte < 0x7FU && byte != '\\') {
            out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        const std::size_t length = cfftools::utf8SequenceLength(bytes, pos);
        // U+0080..U+009F are control characters as well; they start with C2.
        const bool c1Control = length == 2 && byte == 0xC2U && static_cast<unsigned char>(bytes[pos + 1]) < 0xA0U;
        if (length == 0 || byte < 0x20U || byte == 0x7FU || c1Control) {
            appendHexEscape(out, byte);
            ++pos;
        } else if (byte == '\\') {
            out += "\\\\";
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII needs no table: printable bytes take a column, controls none.
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80U) {
            width += byte >= 0x20U && byte != 0x7FU ? 1 : 0;
            ++pos;
            continue;
        }
        utf8proc_int32_t codePoint = 0;
        const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data() + pos);
        const auto length = utf8proc_iterate(start, static_cast<utf8proc_ssize_t>(utf8.size() - pos), &codePoint);
        if (length <= 0) {
            // Not UTF-8: a byte shows as one replacement column at most.
            ++width;
            ++pos;
            continue;
        }
        width += static_cast<std::size_t>(utf8proc_charwidth(codePoint));
        pos += static_cast<std::size_t>(length);
    }
    return width;
}

}  // namespace cffreport
