/*
 * Turns strings, token lists, id sets and catalogues into one-line text for failure messages. The
 * container forms put their strings through quoted, so control bytes in the input cannot garble a
 * message.
 */
#include "tests/support/checks/Describe.h"

#include <cstdio>

namespace cffcheck {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped as well, so the closing quote stays unambiguous: a"b
        // prints as "a\x22b".
        if (byte < 0x20 || byte > 0x7e || c == '"' || c == '\\') {
            char buffer[8];
            // The unsigned byte keeps this at two hex digits; a negative char would be widened and
            // print as ffffffe9 instead of e9.
            std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
            out += buffer;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string describe(const std::vector<std::string>& tokens) {
    std::string out = "[";
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        out += (i == 0 ? "" : ", ") + quoted(tokens[i]);
    }
    return out + "]";
}

std::string describe(const std::set<std::int32_t>& ids) {
    std::string out = "{";
    bool first = true;
    for (std::int32_t id : ids) {
        out += (first ? "" : ", ") + std::to_string(id);
        first = false;
    }
    return out + "}";
}

std::string describe(const CatalogueMap& catalogue) {
    std::string out = "{";
    bool first = true;
    for (const auto& [id, entry] : catalogue) {
        out += (first ? "" : ", ") + std::to_string(id) + ": name " + quoted(entry.first) + " type " +
               quoted(entry.second);
        first = false;
    }
    return out + "}";
}

}  // namespace cffcheck
