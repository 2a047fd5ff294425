#pragma once

#include <cstdint>
#include <string>

namespace cfftest {

// value as width bytes, least significant first, as HDF5 stores its fields;
// for tests that lay out HDF5 structures byte by byte.
inline std::string littleEndianBytes(std::uint64_t value, unsigned width = 8) {
    std::string bytes(width, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(value & 0xff);
        value >>= 8;
    }
    return bytes;
}

}  // namespace cfftest
