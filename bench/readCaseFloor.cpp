/*
 * Reads a fixed list of datasets from a case file with plain HDF5 calls, as a lower bound to set a
 * model build against. It goes through the list twice: the first pass opens what exists and finds
 * the largest memory size, the second reads each dataset into one shared buffer of that size. The
 * opened handles are kept between the passes, so no dataset is opened twice. A failed read throws
 * with the dataset's path.
 */
#include "bench/readCaseFloor.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/HdfHandle.h"

namespace cffbench {
namespace {

constexpr std::array<const char*, 16> kDatasets{"/zones/face/id",
                                                "/zones/face/name",
                                                "/zones/face/type",
                                                "/zones/face/info",
                                                "/zones/face/size",
                                                "/zones/face/cells0_offsets",
                                                "/zones/face/cells0",
                                                "/zones/face/cells1_offsets",
                                                "/zones/face/cells1",
                                                "/zones/cell/id",
                                                "/zones/cell/name",
                                                "/zones/cell/type",
                                                "/zones/cell/info",
                                                "/zones/cell/size",
                                                "/settings/Thread Variables",
                                                "/settings/Tavorin Variables"};

// One dataset opened for the floor, with what its read needs.
struct OpenDataset {
    HdfHandle dataset;
    HdfHandle space;
    HdfHandle memoryType;
    std::size_t bytes;
};

// Datasets a case leaves out are skipped, as the build skips them. The memory
// form is the one closest to the file's: native integers, strings as stored.
std::optional<OpenDataset> openDataset(hid_t file, const char* path) {
    // H5Lexists gives 0 when the last link is missing and a negative value when a group above it
    // is missing; both count as left out.
    if (H5Lexists(file, path, H5P_DEFAULT) <= 0) {
        return std::nullopt;
    }
    HdfHandle dataset(H5Dopen2(file, path, H5P_DEFAULT), H5Dclose, path);
    const HdfHandle fileType(H5Dget_type(dataset.get()), H5Tclose, path);
    HdfHandle space(H5Dget_space(dataset.get()), H5Sclose, path);
    const bool isInteger = H5Tget_class(fileType.get()) == H5T_INTEGER;
    // Both branches return a new type id, so the one H5Tclose fits either.
    HdfHandle memoryType(isInteger ? H5Tget_native_type(fileType.get(), H5T_DIR_ASCEND) : H5Tcopy(fileType.get()),
                         H5Tclose, path);
    // Points are elements over all dimensions: a [10, 6] table of 4-byte integers has 60 points
    // and takes 240 bytes. For variable-length strings an element is a pointer, so their
    // characters are not counted.
    const auto points = static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.get()));
    const std::size_t bytes = points * H5Tget_size(memoryType.get());
    return OpenDataset{std::move(dataset), std::move(space), std::move(memoryType), bytes};
}

void readDataset(const OpenDataset& open, const char* path, unsigned char* buffer) {
    if (H5Dread(open.dataset.get(), open.memoryType.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer) < 0) {
        throw std::runtime_error(std::string("HDF5 could not read ") + path);
    }
    // HDF5 allocates variable-length strings during the read and the buffer holds only pointers to
    // them. The next read overwrites those pointers, so the strings have to be freed now.
    if (H5Tis_variable_str(open.memoryType.get()) > 0) {
        H5Dvlen_reclaim(open.memoryType.get(), open.space.get(), H5P_DEFAULT, buffer);
    }
}

}  // namespace

std::size_t readCaseFloor(const std::string& path) {
    const HdfHandle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose, path);
    // A dataset left out keeps an empty entry, so that indexes here match those of kDatasets.
    std::vector<std::optional<OpenDataset>> datasets;
    datasets.reserve(kDatasets.size());
    // Starts at 1 so that the buffer has a byte even when no dataset exists.
    std::size_t largest = 1;
    for (const char* dataset : kDatasets) {
        datasets.push_back(openDataset(file.get(), dataset));
        if (datasets.back()) largest = std::max(largest, datasets.back()->bytes);
    }
    // Never cleared: each H5Dread overwrites what it reads.
    const std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(largest);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kDatasets.size(); ++i) {
        if (datasets[i]) {
            readDataset(*datasets[i], kDatasets[i], buffer.get());
            bytes += datasets[i]->bytes;
        }
    }
    return bytes;
}

}  // namespace cffbench
