/*
 * Measures a case file from its metadata alone, without reading any dataset's contents. Group
 * members are listed by absolute path, each path is turned into a byte count, and the counts feed
 * a maximum for settings blocks and a sum for zone tables. The file handle outlives both steps
 * because every lookup starts from it.
 */
#include "bench/CaseFileFigures.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bench/HdfHandle.h"

namespace cffbench {
namespace {

std::vector<std::string> memberNames(hid_t file, const std::string& group) {
    std::vector<std::string> names;
    // A failed lookup, as when the parent /zones is absent, counts like a missing group: the list
    // stays empty and adds nothing.
    if (H5Lexists(file, group.c_str(), H5P_DEFAULT) <= 0) {
        return names;
    }
    const HdfHandle handle(H5Gopen2(file, group.c_str(), H5P_DEFAULT), H5Gclose, group);
    H5G_info_t info{};
    H5Gget_info(handle.get(), &info);
    for (hsize_t i = 0; i < info.nlinks; ++i) {
        const ssize_t length =
            H5Lget_name_by_idx(handle.get(), ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
        // The returned length excludes the terminator, so the second call passes one byte more for
        // the NUL that HDF5 writes.
        std::string name(static_cast<std::size_t>(length), '\0');
        H5Lget_name_by_idx(handle.get(), ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(), name.size() + 1, H5P_DEFAULT);
        names.push_back(group + "/" + name);
    }
    return names;
}

std::uint64_t memoryBytes(hid_t file, const std::string& path) {
    const HdfHandle dataset(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose, path);
    const HdfHandle type(H5Dget_type(dataset.get()), H5Tclose, path);
    const HdfHandle space(H5Dget_space(dataset.get()), H5Sclose, path);
    // 1000 elements of 8 bytes give 8000, however they are chunked or compressed on disk.
    return static_cast<std::uint64_t>(H5Sget_simple_extent_npoints(space.get())) * H5Tget_size(type.get());
}

}  // namespace

CaseFileFigures measureCaseFile(const std::string& path) {
    CaseFileFigures figures;
    figures.fileBytes = std::filesystem::file_size(path);
    const HdfHandle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose, path);
    for (const std::string& block : memberNames(file.get(), "/settings")) {
        figures.largestBlockBytes = std::max(figures.largestBlockBytes, memoryBytes(file.get(), block));
    }
    for (const char* group : {"/zones/face", "/zones/cell"}) {
        for (const std::string& dataset : memberNames(file.get(), group)) {
            figures.zoneTableBytes += memoryBytes(file.get(), dataset);
        }
    }
    return figures;
}

}  // namespace cffbench
