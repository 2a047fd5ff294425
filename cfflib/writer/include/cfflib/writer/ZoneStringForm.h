#pragma once

namespace zelvor {

// How a writer stores the name and type columns of the zones: fixed-length
// strings as wide as the longest text, or variable-length strings (UTF-8,
// NUL-terminated, contiguous), which is how Python's HDF5 binding stores a
// list of str.
enum class ZoneStringForm { Fixed, Variable };

}  // namespace zelvor
