/*
 * Builds a benchmark case by copying the root objects of a zones file into a new HDF5 file and
 * adding a generated mesh before or after them. writeMesh creates the coordinates and the
 * connectivity, and writeInSlabs fills both from one pseudo-random state that runs on from the
 * first dataset into the second. That state starts from a constant, so equal sizes give equal mesh
 * values. check turns a failed HDF5 status into an exception, which ends the write.
 */
#include "bench/writeMeshCase.h"

#include <hdf5.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench/HdfHandle.h"

namespace cffbench {
namespace {

// Fills words with a fixed-seed sequence (splitmix64), continuing from state.
void fillPseudoRandom(std::vector<std::uint64_t>& words, std::uint64_t& state) {
    for (std::uint64_t& word : words) {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = z ^ (z >> 31);
    }
}

void check(herr_t status, const std::string& what) {
    if (status < 0) throw std::runtime_error("HDF5 could not " + what);
}

HdfHandle createGroup(hid_t parent, const char* name) {
    return HdfHandle(H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, name);
}

// Writes a 1-D view of `elements` elements of elementBytes each into dataset,
// a slab at a time, so that memory stays at one slab whatever the mesh.
void writeInSlabs(hid_t dataset, hid_t memoryType, hsize_t elements, hsize_t elementBytes, hsize_t rowElements,
                  std::uint64_t& state) {
    constexpr hsize_t kSlabBytes = hsize_t{16} << 20;
    // A slab holds whole rows only. Coordinate rows take 24 bytes, so 699050 of them fit (16777200
    // of 16777216 bytes). Connectivity rows take 4 bytes, so 4194304 fit, exactly 16 chunks, and
    // no chunk is split between two writes.
    const hsize_t slabRows = kSlabBytes / (elementBytes * rowElements);
    const hsize_t rows = elements / rowElements;
    std::vector<std::uint64_t> words(static_cast<std::size_t>(kSlabBytes / sizeof(std::uint64_t)));
    const HdfHandle fileSpace(H5Dget_space(dataset), H5Sclose, "a mesh dataspace");
    for (hsize_t row = 0; row < rows; row += slabRows) {
        const hsize_t count = std::min(slabRows, rows - row);
        fillPseudoRandom(words, state);
        // For the one-dimensional connectivity HDF5 uses only the first entry of each array; the
        // second covers the three coordinate columns.
        const hsize_t start[2] = {row, 0};
        const hsize_t extent[2] = {count, rowElements};
        check(H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start, nullptr, extent, nullptr),
              "select a mesh slab");
        const HdfHandle memorySpace(H5Screate_simple(rowElements > 1 ? 2 : 1, extent, nullptr), H5Sclose,
                                    "a slab dataspace");
        check(H5Dwrite(dataset, memoryType, memorySpace.get(), fileSpace.get(), H5P_DEFAULT, words.data()),
              "write a mesh slab");
    }
}

void writeMesh(hid_t file, std::uint64_t meshBytes) {
    std::uint64_t state = 0x5EEDULL;
    const HdfHandle mesh = createGroup(file, "/mesh");
    const HdfHandle nodes = createGroup(mesh.get(), "nodes");
    const HdfHandle faces = createGroup(mesh.get(), "faces");

    // Half the bytes in rows of three doubles, rounded down: a mesh of 5 MiB gives 2621440 / 24 =
    // 109226 rows.
    const hsize_t coordinateDims[2] = {meshBytes / 2 / (3 * sizeof(double)), 3};
    const HdfHandle coordinateSpace(H5Screate_simple(2, coordinateDims, nullptr), H5Sclose, "coordinates");
    const HdfHandle coordinates(H5Dcreate2(nodes.get(), "coordinates", H5T_IEEE_F64LE, coordinateSpace.get(),
                                           H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                                H5Dclose, "/mesh/nodes/coordinates");
    // The bits are random; a few of them make NaNs, which HDF5 stores as they are.
    writeInSlabs(coordinates.get(), H5T_NATIVE_DOUBLE, coordinateDims[0] * 3, sizeof(double), 3, state);

    constexpr hsize_t kChunkElements = (hsize_t{1} << 20) / sizeof(std::int32_t);
    // Dividing and multiplying back rounds down to whole chunks, so that the last chunk is not
    // partly filled. With 5 MiB, 655360 values become 2 chunks, or 524288 values; below 2 MiB the
    // dataset is empty.
    const hsize_t connectivityDims[1] = {meshBytes / 2 / sizeof(std::int32_t) / kChunkElements * kChunkElements};
    const HdfHandle connectivitySpace(H5Screate_simple(1, connectivityDims, nullptr), H5Sclose, "connectivity");
    const HdfHandle layout(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, "a dataset creation list");
    check(H5Pset_chunk(layout.get(), 1, &kChunkElements), "set the connectivity's chunks");
    check(H5Pset_deflate(layout.get(), 1), "set the connectivity's gzip filter");
    const HdfHandle connectivity(H5Dcreate2(faces.get(), "connectivity", H5T_STD_I32LE, connectivitySpace.get(),
                                            H5P_DEFAULT, layout.get(), H5P_DEFAULT),
                                 H5Dclose, "/mesh/faces/connectivity");
    writeInSlabs(connectivity.get(), H5T_NATIVE_INT32, connectivityDims[0], sizeof(std::int32_t), 1, state);
}

// Copies every object below the root of source into the root of target.
void copyRoot(hid_t source, hid_t target) {
    H5G_info_t info{};
    check(H5Gget_info(source, &info), "read the root group of the zones file");
    for (hsize_t i = 0; i < info.nlinks; ++i) {
        // Without a buffer the call returns the name's length, not counting the terminator. The
        // second call therefore passes one byte more, and the terminator lands on the string's own
        // final null.
        const ssize_t length = H5Lget_name_by_idx(source, ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
        if (length < 0) throw std::runtime_error("HDF5 could not name a root object of the zones file");
        std::string name(static_cast<std::size_t>(length), '\0');
        H5Lget_name_by_idx(source, ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(), name.size() + 1, H5P_DEFAULT);
        // H5Ocopy fails when the name is already taken in target, so a zones file with a /mesh of
        // its own cannot be copied after a generated one.
        check(H5Ocopy(source, name.c_str(), target, name.c_str(), H5P_DEFAULT, H5P_DEFAULT), "copy /" + name);
    }
}

}  // namespace

void writeMeshCase(const std::string& path, const std::string& zonesFile, std::uint64_t meshBytes, MeshPlace place) {
    const HdfHandle source(H5Fopen(zonesFile.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose, zonesFile);
    const HdfHandle target(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT), H5Fclose, path);
    // HDF5 hands out file space as objects are written, so calling writeMesh before or after
    // copyRoot is what places the mesh.
    if (meshBytes > 0 && place == MeshPlace::BeforeZones) writeMesh(target.get(), meshBytes);
    copyRoot(source.get(), target.get());
    if (meshBytes > 0 && place == MeshPlace::AfterZones) writeMesh(target.get(), meshBytes);
    // Flushing here makes a failed write, such as on a full disk, throw before the handles are
    // closed.
    check(H5Fflush(target.get(), H5F_SCOPE_GLOBAL), "flush " + path);
}

}  // namespace cffbench
