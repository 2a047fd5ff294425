/*
 * Builds HDF5 file-access settings and answers questions about a file known by its descriptor.
 * Both locking functions start from a fresh access list, so they see the same HDF5 default. The
 * two descriptor checks leave the descriptor open and report a failed system call through their
 * result, not by throwing.
 */
#include "cfflib/hdf/hdfFileAccess.h"

#include <hdf5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cfflib/hdf/CheckedFile.h"
#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {
namespace {

// The name under which file is open, as its opener spelled it.
std::string openFileName(hid_t file) {
    // The first call only asks for the length, which leaves out the closing NUL: for "a.h5" it is
    // 4, so the buffer gets 5 bytes and is cut back to 4 afterwards.
    const ssize_t length = H5Fget_name(file, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::string name(static_cast<std::size_t>(length) + 1, '\0');
    if (H5Fget_name(file, name.data(), name.size()) < 0) {
        return {};
    }
    name.resize(static_cast<std::size_t>(length));
    return name;
}

}  // namespace

HdfId fileAccessList(std::optional<bool> useLocking) {
    HdfId fapl = HdfId::propertyList(H5Pcreate(H5P_FILE_ACCESS));
    hbool_t locking = true;
    hbool_t ignoreWhenDisabled = true;
    if (!fapl.valid() || H5Pget_file_locking(fapl.get(), &locking, &ignoreWhenDisabled) < 0) {
        throwHdfFailure("preparing a file-access list");
    }
    if (useLocking) {
        locking = *useLocking;
    }
    // The last argument lets an open go on where the file system has locking disabled, whatever
    // default was read above.
    if (H5Pset_file_locking(fapl.get(), locking, true) < 0) {
        throwHdfFailure("setting best-effort file locking");
    }
    return fapl;
}

bool defaultFileLocking() {
    const HdfId fapl = HdfId::propertyList(H5Pcreate(H5P_FILE_ACCESS));
    hbool_t locking = true;
    hbool_t ignoreWhenDisabled = true;
    if (!fapl.valid() || H5Pget_file_locking(fapl.get(), &locking, &ignoreWhenDisabled) < 0) {
        throwHdfFailure("reading the default file locking");
    }
    return locking;
}

bool isOpenInProcess(int descriptor) {
    struct stat ours {};
    if (::fstat(descriptor, &ours) != 0) {
        return false;
    }
    const ssize_t count = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE);
    if (count <= 0) {
        return false;
    }
    // The identifiers stay their owners'; they are only asked for their names.
    std::vector<hid_t> files(static_cast<std::size_t>(count));
    const ssize_t listed = H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_FILE, files.size(), files.data());
    bool found = false;
    for (ssize_t i = 0; i < listed && !found; ++i) {
        const std::string name = openFileName(files[static_cast<std::size_t>(i)]);
        struct stat theirs {};
        // Device and inode decide, not the spelling, so a file opened through another path or a
        // link still matches. An entry whose name is unavailable or no longer resolves is passed
        // over.
        found = !name.empty() && ::stat(name.c_str(), &theirs) == 0 && theirs.st_dev == ours.st_dev &&
                theirs.st_ino == ours.st_ino;
    }
    H5Eclear2(H5E_DEFAULT);
    return found;
}

std::optional<bool> hasHdf5Signature(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    const CheckedFile file{descriptor, static_cast<std::uint64_t>(status.st_size)};
    bool readFailed = false;
    // No offset can mean "no signature" or "could not read"; readFailed separates them, so false
    // is returned only for the former.
    const bool found = hdf5SignatureAt(file, readFailed).has_value();
    if (readFailed) {
        return std::nullopt;
    }
    return found;
}

}  // namespace zelvor::hdf
