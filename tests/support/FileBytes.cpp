/*
 * Whole-file reads and writes go through binary streams, so no line-end translation changes the
 * bytes, and the vector form of the write hands over to the string_view form, which does the
 * checking.
 */
#include "tests/support/FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cfftest {

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure that shows only then also sets the
    // state tested next.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeFileBytes(const std::string& path, const std::vector<char>& bytes) {
    writeFileBytes(path, std::string_view(bytes.data(), bytes.size()));
}

}  // namespace cfftest
