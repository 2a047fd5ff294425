/*
 * Builds JSON pointers token by token, escaping each character on its own so that the tilde of an
 * escape is not escaped again: the name "a/b~c" becomes "/a~1b~0c".
 */
#include "tools/cff-write-case/jsonPointer.h"

#include <string>

namespace cffwrite {

void appendToken(std::string& path, std::string_view token) {
    path += '/';
    for (const char c : token) {
        if (c == '~') {
            path += "~0";
        } else if (c == '/') {
            path += "~1";
        } else {
            path += c;
        }
    }
}

std::string childPath(const std::string& path, std::string_view token) {
    std::string child = path;
    appendToken(child, token);
    return child;
}

std::string childPath(const std::string& path, std::size_t index) { return childPath(path, std::to_string(index)); }

}  // namespace cffwrite
