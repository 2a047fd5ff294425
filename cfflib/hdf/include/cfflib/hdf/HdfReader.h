#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cff/OpenRefusal.h"
#include "cfflib/hdf/CheckedFile.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfObjectLookup.h"
#include "cfflib/hdf/hdfDescriptorDriver.h"

namespace zelvor::hdf {

// One HDF5 file opened read-only, with path resolution that never leaves the
// file: external links are reported, not followed, and soft links are
// resolved here, one link at a time.
//
// HDF5 reads the file through the library's own driver
// (hdfDescriptorDriver.h), which checks what HDF5 reads before HDF5 uses it.
// When it refuses something, the HDF5 call that read it fails and the reader
// throws HdfReadRefused with the refusal instead of an HdfError.
class HdfReader {
public:
    // Opens the file behind descriptor, known by path (the name HDF5 keeps
    // for it and for messages), read-only, with HDF5's default close degree
    // and locking. HDF5 never opens path itself. A host holding the same file
    // open through HDF5 does not make the open fail, whatever its locking and
    // close degree. Returns null when HDF5 cannot open it, and then fills
    // refusal (when given) with the reason; throws HdfReadRefused when the
    // driver refused what HDF5 read on the way. The reader and the driver
    // read through duplicates of descriptor of their own.
    static std::unique_ptr<HdfReader> open(const std::string& path, int descriptor, OpenRefusal* refusal = nullptr);
    // The same for the file path names, opened here for the length of the
    // call; for callers that have made no checks of their own (tests of the
    // layer).
    static std::unique_ptr<HdfReader> open(const std::string& path, OpenRefusal* refusal = nullptr);

    ~HdfReader();
    HdfReader(const HdfReader&) = delete;
    HdfReader& operator=(const HdfReader&) = delete;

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

    HdfReader(HdfId file, std::shared_ptr<DescriptorReads> reads, CheckedFile checked)
        : file_(std::move(file)), reads_(std::move(reads)), checked_(checked) {}

    // Throws for the failed HDF5 call what: the driver's refusal when it
    // made the call fail, an HdfError otherwise.
    [[noreturn]] void fail(const std::string& what) const;

    // The object behind link name of the open location, and what it is.
    // softLinks counts the soft links the whole lookup has followed.
    Step follow(hid_t location, const std::string& name, const std::string& where, int& softLinks) const;
    Step followSoftLink(hid_t location, const std::string& name, std::size_t valueBytes, const std::string& where,
                        int& softLinks) const;

    HdfId file_;
    std::shared_ptr<DescriptorReads> reads_;
    // The file as the reader's own checks of object headers read it; its
    // descriptor is the reader's.
    CheckedFile checked_;
};

}  // namespace zelvor::hdf
