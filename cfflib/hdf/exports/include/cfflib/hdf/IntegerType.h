#pragma once

namespace zelvor {

// An HDF5 integer type as stored in a file: width in bits (8, 16, 32 or 64),
// sign and byte order.
struct IntegerType {
    int bits = 32;
    bool isSigned = true;
    bool bigEndian = false;

    static constexpr IntegerType int8() { return {8, true, false}; }
    static constexpr IntegerType uint8() { return {8, false, false}; }
    static constexpr IntegerType int16() { return {16, true, false}; }
    static constexpr IntegerType uint16() { return {16, false, false}; }
    static constexpr IntegerType int32() { return {32, true, false}; }
    static constexpr IntegerType uint32() { return {32, false, false}; }
    static constexpr IntegerType int64() { return {64, true, false}; }
    static constexpr IntegerType uint64() { return {64, false, false}; }
};

}  // namespace zelvor
