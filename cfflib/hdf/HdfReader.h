#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfObjectLookup.h"

namespace zelvor::hdf {

// One HDF5 file opened read-only, with path resolution that never leaves the
// file: external links are reported, not followed.
class HdfReader {
public:
    // Opens path read-only (strong close degree, no file locking, so that
    // read-only file systems work). Returns null when HDF5 cannot open it.
    static std::unique_ptr<HdfReader> open(const std::string& path);

    // Resolves an absolute path component by component.
    HdfObjectLookup lookup(const std::string& path) const;

    // Names of the links in an open group, in name order.
    std::vector<std::string> memberNames(const HdfId& group) const;

    // Closes the file; false when HDF5 reports a failure.
    bool close();

private:
    explicit HdfReader(HdfId file) : file_(std::move(file)) {}

    HdfId file_;
};

}  // namespace zelvor::hdf
