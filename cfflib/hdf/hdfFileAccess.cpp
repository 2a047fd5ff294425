/*
 * Builds file-access lists with a chosen locking mode and answers questions about a path without
 * keeping the file open. Locking starts from the default of a fresh access list, which a caller
 * can also read by itself. The two path checks treat an HDF5 failure as an answer and clear the
 * error stack, while a failure in the property-list functions throws.
 */
#include "cfflib/hdf/hdfFileAccess.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {
namespace {

// The name under which file is open, as its opener spelled it.
std::string openFileName(hid_t file) {
    // Called without a buffer, H5Fget_name only returns the length, terminator excluded. For
    // "a.h5" that is 4, so the second call gets 5 bytes and the name is cut back to 4.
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
    // The last argument is true whatever the list held before: where the file system has locking
    // disabled, the open goes on without a lock.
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

bool isOpenInProcess(const std::string& path) {
    const ssize_t count = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE);
    if (count <= 0) {
        return false;
    }
    // The identifiers stay their owners'; they are only asked for their names.
    std::vector<hid_t> files(static_cast<std::size_t>(count));
    // A negative result means the loop never runs and the answer is false.
    const ssize_t listed = H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_FILE, files.size(), files.data());
    for (ssize_t i = 0; i < listed; ++i) {
        const std::string name = openFileName(files[static_cast<std::size_t>(i)]);
        std::error_code error;
        // Compares the files themselves, so a relative path or a symbolic link still matches. With
        // the error argument a vanished file gives false instead of an exception.
        if (!name.empty() && std::filesystem::equivalent(name, path, error)) {
            return true;
        }
    }
    H5Eclear2(H5E_DEFAULT);
    return false;
}

// Keeps three answers apart: true for a signature, false for a readable file without one, and
// empty when HDF5 could not tell.
std::optional<bool> hasHdf5Signature(const std::string& path) {
    const htri_t found = H5Fis_hdf5(path.c_str());
    H5Eclear2(H5E_DEFAULT);
    if (found < 0) {
        return std::nullopt;
    }
    return found > 0;
}

}  // namespace zelvor::hdf
