#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cff/OpenRefusal.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfObjectLookup.h"

namespace zelvor::hdf {

// One HDF5 file opened read-only, with path resolution that never leaves the
// file: external links are reported, not followed, and soft links are
// resolved here, one link at a time.
class HdfReader {
public:
    // Opens path read-only with HDF5's default close degree and locking, so
    // that a host holding the same file open through HDF5 does not make the
    // open fail. Returns null when HDF5 cannot open it, and then fills refusal
    // (when given) with the reason.
    static std::unique_ptr<HdfReader> open(const std::string& path, OpenRefusal* refusal = nullptr);

    // Resolves an absolute path component by component.
    HdfObjectLookup lookup(const std::string& path) const;
    // Resolves path relative to the open group base, whose own path is
    // basePath (for the lookup's where); each component costs the same
    // whatever the depth of base.
    HdfObjectLookup lookupIn(const HdfId& base, const std::string& basePath, const std::string& path) const;

    // Names of the links in an open group, in name order.
    std::vector<std::string> memberNames(const HdfId& group) const;

    // Closes the file; false when HDF5 reports a failure.
    bool close();

private:
    struct Step {
        HdfObjectLookup::Found found;
        HdfId object;  // open when found is an object
    };

    explicit HdfReader(HdfId file) : file_(std::move(file)) {}

    // The object behind link name of the open location, and what it is.
    // softLinks counts the soft links the whole lookup has followed.
    Step follow(hid_t location, const std::string& name, const std::string& where, int& softLinks) const;
    Step followSoftLink(hid_t location, const std::string& name, std::size_t valueBytes, const std::string& where,
                        int& softLinks) const;

    HdfId file_;
};

}  // namespace zelvor::hdf
