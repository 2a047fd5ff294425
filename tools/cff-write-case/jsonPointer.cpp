#include "tools/cff-write-case/jsonPointer.h"

namespace cffwrite {

std::string childPath(const std::string& path, std::string_view token) {
    std::string out = path + "/";
    for (const char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string childPath(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

}  // namespace cffwrite
