#pragma once

#include <string>

namespace zelvor {

// Why HDF5 did not open a file.
struct OpenRefusal {
    // HDF5 finds no signature in the file: it is some other kind of file.
    bool notHdf5 = false;
    // HDF5's own account of the failed open, from its error stack; may be empty.
    std::string reason;
};

}  // namespace zelvor
