#pragma once

#include <optional>
#include <string>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// A file-access list with HDF5's default close degree. Locking follows HDF5's
// default (which HDF5_USE_FILE_LOCKING overrides at open) unless useLocking is
// given; either way it is best effort, so that file systems without locks
// still open.
HdfId fileAccessList(std::optional<bool> useLocking = std::nullopt);

// The locking setting that fileAccessList gives when none is asked for.
bool defaultFileLocking();

// Whether some identifier in this process holds path open (the host may read
// the same file through HDF5 itself).
bool isOpenInProcess(const std::string& path);

// True when path starts with HDF5's signature, false when it does not, nothing
// when the file cannot be read at all.
std::optional<bool> hasHdf5Signature(const std::string& path);

}  // namespace zelvor::hdf
