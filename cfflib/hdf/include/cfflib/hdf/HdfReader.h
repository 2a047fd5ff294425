#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cff/OpenRefusal.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfObjectLookup.h"

namespace zelvor::hdf {

// One HDF5 file opened read-only, with path resolution that never leaves the
// file: external links are reported, not followed.
class HdfReader {
public:
    // Opens path read-only with HDF5's default close degree and locking, so
    // that a host holding the same file open through HDF5 does not make the
    // open fail. Returns null when HDF5 cannot open it, and then fills refusal
    // (when given) with the reason.
    static std::unique_ptr<HdfReader> open(const std::string& path, OpenRefusal* refusal = nullptr);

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
