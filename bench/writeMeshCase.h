#pragma once

#include <cstdint>
#include <string>

namespace cffbench {

// Where a case file's mesh lies relative to its zone tables and settings.
enum class MeshPlace { BeforeZones, AfterZones };

// Writes a case file at path with the HDF5 C API: every object of zonesFile
// (a case the CFF writer wrote) copied whole, and a mesh of meshBytes bytes
// of data in the group /mesh that the build never reads, written before or
// after the copy. Half the mesh is node coordinates (float64 [n, 3],
// contiguous), half is face connectivity (int32 [m], gzip-compressed chunks
// of 1 MiB). Both hold pseudo-random values, which gzip cannot shrink, so the
// file takes the whole mesh on disk: a sparse or compressible file would
// measure less than a solver's. meshBytes 0 copies the case alone, so that a
// case without a mesh is laid out as the others are.
void writeMeshCase(const std::string& path, const std::string& zonesFile, std::uint64_t meshBytes, MeshPlace place);

}  // namespace cffbench
