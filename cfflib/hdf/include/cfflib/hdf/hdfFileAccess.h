#pragma once

#include <optional>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// A file-access list of HDF5's own driver with HDF5's default close degree,
// for an open that HDF5 shares with another open of the file in this
// process. Locking follows HDF5's default (which HDF5_USE_FILE_LOCKING
// overrides at open) unless useLocking is given; either way it is best
// effort, so that file systems without locks still open.
HdfId fileAccessList(std::optional<bool> useLocking = std::nullopt);

// The locking setting that fileAccessList gives when none is asked for.
bool defaultFileLocking();

// Whether some file identifier in this process (a host's own, say) holds open
// the file behind descriptor, under whatever name it was opened by.
bool isOpenInProcess(int descriptor);

// True when the file behind descriptor carries HDF5's signature where HDF5
// looks for it (at byte 0, 512, 1024, 2048 and so on), false when it does not,
// nothing when the file cannot be read at all.
std::optional<bool> hasHdf5Signature(int descriptor);

}  // namespace zelvor::hdf
