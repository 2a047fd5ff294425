/*
 * Lists the case files to measure without writing any of them: each entry carries a write function
 * that makes its file when it is called. Three builders fill the entries, one per group, and
 * benchCases calls them in table order: 15 real cases, 2 copies of the example, then 6 scaling
 * cases. Real and scaling files have a generator version in their paths, so that a kept file can
 * be told from one of an older generator, while the example copies are marked for rewriting.
 */
#include "bench/BenchCase.h"

#include <filesystem>
#include <utility>

#include "bench/cases/benchCaseDescription.h"
#include "bench/cases/benchCaseFiles.h"
#include "bench/writeMeshCase.h"
#include "cfflib/writer/writeCaseFile.h"

namespace cffbench {
namespace {

// Part of the real cases' file names: raise it whenever their generator
// changes, so that files of an older one are not measured by mistake.
constexpr int kRealCaseVersion = 1;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// The example made sparse: a file of this size that holds the example's
// bytes and a hole, as large as a solver's case but taking no room.
constexpr std::uint64_t kSparseBytes = 40 * kGiB;

std::string fileIn(const std::string& directory, const std::string& name) {
    return (std::filesystem::path(directory) / name).string();
}

// Whole units only, the remainder being dropped: kGiB / 4 gives "256MiB" and 2 * kGiB gives
// "2GiB", but one and a half GiB would read "1GiB". The label becomes part of names and paths, so
// two sizes that round alike would share a file.
std::string meshLabel(std::uint64_t bytes) {
    return bytes >= kGiB ? std::to_string(bytes / kGiB) + "GiB" : std::to_string(bytes / kMiB) + "MiB";
}

BenchCase realCase(const std::string& directory, std::size_t zones, std::uint64_t meshBytes, MeshPlace place) {
    BenchCase bench;
    const std::string shape = meshBytes == 0
                                  ? std::string("no-mesh")
                                  : meshLabel(meshBytes) + (place == MeshPlace::BeforeZones ? "-before" : "-after");
    bench.name = "real/" + std::to_string(zones) + "/" + shape;
    bench.group = "real";
    // The version goes into the path only, so raising it leaves the tables' names as they were:
    // real/1000/2GiB-after is kept in real-v1-1000-2GiB-after.h5.
    bench.path = fileIn(
        directory, "real-v" + std::to_string(kRealCaseVersion) + "-" + std::to_string(zones) + "-" + shape + ".h5");
    bench.zones = zones;
    bench.meshBytes = meshBytes;
    bench.meshPlace = meshBytes == 0 ? "" : (place == MeshPlace::BeforeZones ? "before" : "after");
    bench.strings = stringFormLabel(zelvor::ZoneStringForm::Variable);
    bench.diskBytes = meshBytes + 16 * kMiB;
    // The captures are copies because the function is called after realCase has returned.
    bench.write = [zones, meshBytes, place](const std::string& path) {
        // Variable-length strings, as a Python-written case carries them.
        const std::string zonesFile = path + ".zones";
        // The zones get a file of their own first, from which writeMeshCase makes the case; it can
        // be removed only after that call.
        zelvor::writeCaseFile(zonesFile, realShapeDescription(zones), zelvor::ZoneStringForm::Variable);
        writeMeshCase(path, zonesFile, meshBytes, place);
        std::filesystem::remove(zonesFile);
    };
    return bench;
}

BenchCase scalingCase(const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    BenchCase bench;
    bench.name = "scaling/" + stringFormLabel(form) + "/" + std::to_string(zones);
    bench.group = "scaling";
    bench.path = benchCasePath(directory, zones, form);
    bench.zones = zones;
    bench.strings = stringFormLabel(form);
    // An estimate that grows with the zones: 10,000 of them give 7,000,000 bytes plus 16 MiB.
    bench.diskBytes = zones * 700 + 16 * kMiB;
    bench.write = [zones, form](const std::string& path) {
        zelvor::writeCaseFile(path, benchCaseDescription(zones), form);
    };
    return bench;
}

BenchCase exampleCase(const std::string& directory, const std::string& exampleFile, std::uint64_t sparseBytes) {
    BenchCase bench;
    const std::string stem = std::filesystem::path(exampleFile).stem().string();
    bench.name = sparseBytes == 0 ? "example/" + stem : "example/" + stem + "-sparse-" + meshLabel(sparseBytes);
    bench.group = "example";
    // Drops the "example/" prefix, whose slash would otherwise name a subdirectory.
    bench.path = fileIn(directory, bench.name.substr(bench.name.find('/') + 1) + ".h5");
    bench.diskBytes = kMiB;
    // The size is read while the list is built, so exampleFile must exist by then. It must not be
    // larger than sparseBytes either, or the unsigned subtraction wraps.
    bench.holeBytes = sparseBytes == 0 ? 0 : sparseBytes - std::filesystem::file_size(exampleFile);
    bench.rewrite = true;
    bench.write = [exampleFile, sparseBytes](const std::string& path) {
        // The copy has to come first: it sets the file back to the example's own length, and the
        // resize then adds the hole behind those bytes.
        std::filesystem::copy_file(exampleFile, path, std::filesystem::copy_options::overwrite_existing);
        if (sparseBytes > 0) std::filesystem::resize_file(path, sparseBytes);
    };
    return bench;
}

}  // namespace

std::vector<BenchCase> benchCases(const std::string& directory, const std::string& exampleFile) {
    std::vector<BenchCase> cases;
    for (const std::size_t zones : {std::size_t{10}, std::size_t{1000}, std::size_t{10000}}) {
        // The place is only a filler argument here: without a mesh it shows in neither the name
        // nor meshPlace.
        cases.push_back(realCase(directory, zones, 0, MeshPlace::AfterZones));
        for (const std::uint64_t mesh : {kGiB / 4, 2 * kGiB}) {
            for (const MeshPlace place : {MeshPlace::BeforeZones, MeshPlace::AfterZones}) {
                cases.push_back(realCase(directory, zones, mesh, place));
            }
        }
    }
    cases.push_back(exampleCase(directory, exampleFile, 0));
    cases.push_back(exampleCase(directory, exampleFile, kSparseBytes));
    for (const zelvor::ZoneStringForm form : kBenchStringForms) {
        for (const std::size_t zones : {std::size_t{10000}, std::size_t{100000}, std::size_t{1000000}})
            cases.push_back(scalingCase(directory, zones, form));
    }
    return cases;
}

}  // namespace cffbench
