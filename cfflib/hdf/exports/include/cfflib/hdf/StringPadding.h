#pragma once

namespace zelvor {

// How a fixed-length HDF5 string fills the bytes after its text.
enum class StringPadding {
    NullTerm,  // the text ends at the first NUL (bytes after it are not text)
    NullPad,   // trailing NULs are padding
    SpacePad,  // trailing blanks are padding
};

}  // namespace zelvor
