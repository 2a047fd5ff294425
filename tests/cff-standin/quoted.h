#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cffstandin {

// text in double quotes on one line: backslash, quote and line feed escaped,
// other control bytes and bytes above 126 as \xHH, so that a log line shows
// exactly the bytes a string held.
inline std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else if (byte < 0x20 || byte > 0x7e) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            result += escaped;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

}  // namespace cffstandin
