#pragma once

namespace zelvor {

// The character set an HDF5 string type declares.
enum class CharacterSet {
    Ascii,
    Utf8,
};

}  // namespace zelvor
