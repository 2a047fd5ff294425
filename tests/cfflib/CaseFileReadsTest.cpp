// What the CFF library reads of a case file: the metadata HDF5 needs on the
// way to the zone tables and settings, and those, never the rest of the file
// (a mesh of gigabytes, holes); every local heap HDF5 reads is checked before
// HDF5 walks it, and nothing else that merely looks like one.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFormatError.h"
#include "cfflib/writer/writeCaseFile.h"
#include "reader/CommonFileReader.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/expectFormatError.h"
#include "tests/cfflib/runPython.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OptionalTool.h"
#include "tests/support/SampleCases.h"
#include "tests/support/littleEndianBytes.h"
#include "tests/support/loopLocalHeap.h"
#include "tests/support/processReadBytes.h"

namespace {

using zelvor::CffDataClass;

class CaseFileReadsTest : public cfftest::CaseFileTest {};

constexpr const char* kCircle = "its free list runs in a circle (HDF5 would follow it without end)";

TEST_F(CaseFileReadsTest, ALocalHeapWhoseFreeListRunsInACircleIsRefusedWhenHdf5ReadsIt) {
    // The first heap is the root group's, read on the way to every dataset;
    // the last is a group's that only the settings reads reach.
    const struct {
        const char* name;
        cfftest::WhichHeap heap;
    } cases[] = {{"root group", cfftest::WhichHeap::First}, {"last group", cfftest::WhichHeap::Last}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(std::string(c.name) + ".h5");
        zelvor::writeCaseFile(path, cfftest::smallCase());
        const std::uint64_t heapAt = cfftest::loopLocalHeap(path, c.heap);
        const std::string where = "local heap at byte " + std::to_string(heapAt);
        try {
            zelvor::CffFileProvider provider;
            provider.startReading(path, CffDataClass::Case);
            std::string text;
            provider.readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath);
            ADD_FAILURE() << "the file was read";
        } catch (const zelvor::CffFormatError& e) {
            EXPECT_EQ(e.dataset(), where);
            EXPECT_EQ(std::string(e.what()), path + ": " + where + ": " + kCircle);
        }
    }
}

TEST_F(CaseFileReadsTest, SettingsTextThatSpellsALoopingHeapHeaderIsReadAsText) {
    // A header with a data segment inside the file and a free block that
    // names itself, as raw data of a settings block: HDF5 never reads it as
    // a heap, so neither does the check.
    const std::string marker(64, 'M');
    zelvor::CaseDescription description = cfftest::smallCase();
    description.settings.emplace_back("Spelled Heap", marker);
    const std::string path = file();
    zelvor::writeCaseFile(path, description);
    std::vector<char> bytes = cfftest::readFileBytes(path);
    const std::string content(bytes.begin(), bytes.end());
    const std::size_t at = content.find(marker);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(content.find(marker, at + 1), std::string::npos);
    const auto field = [](std::uint64_t value) { return cfftest::littleEndianBytes(value); };
    // Segment of 32 bytes right after the header; its block at 8 names itself.
    const std::string spelled = std::string("HEAP\0\0\0\0", 8) + field(32) + field(8) + field(at + 32) +
                                std::string(8, '\0') + field(8) + field(16) + std::string(8, '\0');
    ASSERT_EQ(spelled.size(), marker.size());
    std::copy(spelled.begin(), spelled.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    cfftest::writeFileBytes(path, bytes);

    std::unique_ptr<zelvor::CffFileProvider> provider = open(path);
    std::string text;
    ASSERT_TRUE(provider->readSettingsText(0, "Spelled Heap", text, zelvor::CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, spelled);
}

// A face zone id column whose object header goes on in a second chunk (it
// holds many attributes), and two copies whose continuation message names a
// chunk past the end of the file, or past what the superblock says the file
// holds (in bytes appended to it). Prints the header's address, the
// continuation's length and the sizes the superblock and the file give.
constexpr const char* kContinuedHeaders = R"py(
import struct, sys, h5py, numpy as np
out = sys.argv[1]
with h5py.File(out + "/continued.h5", "w", libver="earliest") as f:
    ids = f.create_dataset("zones/face/id", data=np.array([3, 4], dtype="i4"))
    for i in range(30):
        ids.attrs["attribute-number-%02d" % i] = np.arange(20)
    header = h5py.h5o.get_info(ids.id).addr
data = bytearray(open(out + "/continued.h5", "rb").read())
# A version 1 continuation message: type 0x10, 16 bytes of address and length.
at = data.find(b"\x10\x00\x10\x00", header)
address, length = struct.unpack_from("<QQ", data, at + 8)
assert 0 < address < len(data) and length > 0
past = bytearray(data)
struct.pack_into("<Q", past, at + 8, len(data) - length + 8)
open(out + "/past-the-end.h5", "wb").write(past)
appended = bytearray(data) + bytes(2 * length)
struct.pack_into("<Q", appended, at + 8, len(data) + 8)
open(out + "/into-appended-bytes.h5", "wb").write(appended)
print(header, length, len(data))
)py";

TEST_F(CaseFileReadsTest, AnObjectWhoseHeaderGoesOnPastTheFilesEndIsNeverOpened) {
    // HDF5 1.10 keeps a piece of memory for good, and can no longer close,
    // after it failed to load such a chunk.
    CFF_REQUIRE_TOOL("h5py");
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), kContinuedHeaders, {dir_.path().string()});
    ASSERT_EQ(run.status, 0) << run.output;
    std::uint64_t header = 0;
    std::uint64_t length = 0;
    std::uint64_t held = 0;
    std::istringstream(run.output) >> header >> length >> held;
    {
        SCOPED_TRACE("continued inside the file");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(file("continued.h5"));
        std::vector<std::int32_t> ids;
        provider->listZoneIds(zelvor::CffZoneClass::Face, ids);
        EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 4}));
    }
    const std::string goesOn = "its object header at byte " + std::to_string(header) + " goes on in a chunk of " +
                               std::to_string(length) + " bytes at byte ";
    const std::string end = ", past the end of the file (" + std::to_string(held) + " bytes)";
    SCOPED_TRACE("past the end");
    cfftest::expectFormatError(file("past-the-end.h5"), "/zones/face/id",
                               goesOn + std::to_string(held - length + 8) + end);
    SCOPED_TRACE("past what the superblock says the file holds");
    cfftest::expectFormatError(file("into-appended-bytes.h5"), "/zones/face/id",
                               goesOn + std::to_string(held + 8) + end);
}

// A case with face and cell zones and settings of some size, written once
// alone and once beside a mesh of 4 GiB, allocated in the file and never
// written (so it takes no room on disk), before or after the zone tables.
constexpr const char* kMeshCases = R"py(
import sys, h5py, numpy as np
out = sys.argv[1]
zones = 500
def mesh(f):
    dcpl = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    dcpl.set_alloc_time(h5py.h5d.ALLOC_TIME_EARLY)
    space = h5py.h5s.create_simple((1 << 29,))
    f.create_group("mesh")
    h5py.h5d.create(f.id, b"mesh/nodes", h5py.h5t.IEEE_F64LE, space, dcpl=dcpl)
def tables(f):
    face = f.create_group("zones/face")
    face.create_dataset("id", data=np.arange(1, zones + 1, dtype="i4"))
    face.create_dataset("name", data=["face-zone-%d" % i for i in range(zones)], dtype=h5py.string_dtype())
    face.create_dataset("type", data=np.array([b"wall"] * zones, dtype="S8"))
    face.create_dataset("size", data=np.ones((zones, 4), dtype="u8"))
    face.create_dataset("cells0_offsets", data=np.arange(zones + 1, dtype="u8"))
    face.create_dataset("cells0", data=np.full(zones, zones + 1, dtype="i4"))
    f.create_dataset("zones/cell/id", data=np.array([zones + 1], dtype="i4"))
    text = b"".join(b"(39 (%d face-zone-%d wall))\n" % (i + 1, i) for i in range(zones))
    f.create_dataset("settings/Thread Variables", data=np.frombuffer(text, dtype="u1"))
    # A scalar text, as h5py writes a str: its bound is what HDF5 allocates
    # for it, never the file's size.
    f.create_dataset("settings/Location Model", data="(location-model)" * 1000, dtype=h5py.string_dtype())
for name, before, after in (("alone", False, False), ("mesh-before", True, False), ("mesh-after", False, True)):
    with h5py.File("%s/%s.h5" % (out, name), "w") as f:
        if before:
            mesh(f)
        tables(f)
        if after:
            mesh(f)
)py";

// The bytes a build of path and a read of its "Location Model" text read.
std::uint64_t bytesReadBuilding(const std::string& path) {
    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    std::int32_t status = -1;
    std::string settings;
    const std::uint64_t before = cfftest::processReadBytes();
    EXPECT_TRUE(reader.buildModel(path, sink, status));
    EXPECT_TRUE(reader.readModelSettings(path, settings));
    const std::uint64_t read = cfftest::processReadBytes() - before;
    EXPECT_EQ(status, 0);
    EXPECT_GT(sink.calls().size(), 500u);
    EXPECT_EQ(settings.size(), 16000u);
    return read;
}

TEST_F(CaseFileReadsTest, WhatABuildReadsFollowsTheZoneTablesAndSettingsNotTheFile) {
    CFF_REQUIRE_TOOL("h5py");
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), kMeshCases, {dir_.path().string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string alone = file("alone.h5");
    const std::string holeAfter = file("hole-after.h5");
    std::filesystem::copy_file(alone, holeAfter);
    std::filesystem::resize_file(holeAfter, std::filesystem::file_size(alone) + (std::uint64_t{8} << 30));

    // The tables, the settings and the metadata on the way to them, each
    // read once, whatever lies around them.
    const std::uint64_t tablesAndSettings = std::filesystem::file_size(alone);
    const std::uint64_t bound = 2 * tablesAndSettings + (std::uint64_t{64} << 10);
    EXPECT_LE(bytesReadBuilding(alone), bound);
    for (const char* name : {"mesh-before.h5", "mesh-after.h5", "hole-after.h5"}) {
        SCOPED_TRACE(name);
        ASSERT_GT(std::filesystem::file_size(file(name)), std::uint64_t{4} << 30);
        EXPECT_LE(bytesReadBuilding(file(name)), bound);
    }
}

}  // namespace
