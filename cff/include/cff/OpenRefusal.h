#pragma once

#include <string>

namespace zelvor {

// Why a case file did not open.
struct OpenRefusal {
    // The file was not handed to HDF5 at all: the system's reason it does not
    // open ("Permission denied"), or "not a regular file (a FIFO)".
    std::string notOpened;
    // HDF5 finds no signature in the file: it is some other kind of file.
    bool notHdf5 = false;
    // HDF5's own account of the failed open, from its error stack; may be empty.
    std::string reason;
};

}  // namespace zelvor
