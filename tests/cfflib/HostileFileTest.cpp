// The CFF library on files that are not what they seem: no regular file, a
// file the user may not read, a file that changes between the open and a
// later read, data behind a filter this HDF5 cannot decode, and each storage
// guard and the memory budget (for zone tables and for settings texts that
// expand) just inside and just outside their limits.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/bytesOnDisk.h"
#include "cfflib/casefile/caseFileRefusal.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/expectFormatError.h"
#include "tests/cfflib/runPython.h"
#include "tests/support/OptionalTool.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

using zelvor::CffDataClass;

// writeCase() makes a valid case with the library's own writer, for tests that alter the file
// afterwards. generate() hands the directory to an h5py script for layouts that are set up byte by
// byte.
class HostileFileTest : public cfftest::CaseFileTest {
protected:
    // Writes a case with one face zone, id 3, and a settings block of 4,096 bytes, and returns its
    // path. The caller picks the name, so the variants of one test live in separate files.
    std::string writeCase(const std::string& name) {
        zelvor::CaseDescription description;
        description.faceZones.resize(1);
        description.faceZones[0].id = 3;
        description.faceZones[0].name = "wall";
        description.settings = {{"Location Model", std::string(4096, 'x')}};
        zelvor::writeCaseFile(file(name), description);
        return file(name);
    }

    // Runs an h5py script that writes its files into the test's directory,
    // given as its only argument.
    bool generate(const char* script) {
        // The status is checked with EXPECT because the ASSERT macros return without a value and
        // this method returns bool. Callers wrap the call in ASSERT_TRUE to stop when the script
        // failed.
        const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), script, {dir_.path().string()});
        EXPECT_EQ(run.status, 0) << run.output;
        return run.status == 0;
    }
};

// Two face zones whose names are long enough to be found nowhere else in a file.
const std::vector<std::string> kFaceNames = {"wall-of-the-case", "inlet-of-the-case"};

// Index i stands for zone 3 + i, so a generated file must carry the ids {3, 4} with the names in
// the order of kFaceNames. The function has to stay void for ASSERT_TRUE to compile in it, and a
// failed ASSERT_TRUE leaves this helper but not the calling test.
void expectFaceNames(const std::string& path) {
    SCOPED_TRACE(path);
    zelvor::CffFileProvider provider;
    ASSERT_TRUE(provider.startReading(path, CffDataClass::Case));
    for (std::size_t i = 0; i < kFaceNames.size(); ++i) {
        std::string name;
        provider.getZoneStringInfo(static_cast<std::int32_t>(3 + i), zelvor::CffZoneStringInfoType::Name, name);
        EXPECT_EQ(name, kFaceNames[i]);
    }
}

TEST_F(HostileFileTest, WhatIsNoRegularFileIsRefusedWithTheReason) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // reader that opened first and looked at the kind of file later would hang this test.
    ASSERT_EQ(::mkfifo(file("fifo.h5").c_str(), 0600), 0);
    std::filesystem::create_directory(file("directory.h5"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {file("fifo.h5"), "not a regular file (a FIFO)"},
        {file("directory.h5"), "not a regular file (a directory)"},
        {"/dev/null", "not a regular file (a character device)"},
        {file("missing.h5"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Two answers are checked for one path: caseFileRefusal() gives the reason as text, while
        // startReading() returns false and throws nothing.
        const std::optional<zelvor::OpenRefusal> refusal = zelvor::caseFileRefusal(c.path);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->notOpened, c.reason);
        zelvor::CffFileProvider provider;
        EXPECT_FALSE(provider.startReading(c.path, CffDataClass::Case));
    }
    // The opposite case: a regular file with valid contents yields no reason.
    EXPECT_FALSE(zelvor::caseFileRefusal(writeCase("good.h5")).has_value());
}

TEST_F(HostileFileTest, AFileThatChangesAfterTheOpenFailsItsNextRead) {
    // The first two changes alter the size and the third alters the modification time alone, so a
    // reader that compared sizes only would miss it. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } changes[] = {
        {"truncated",
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }},
        {"grown",
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) + 1); }},
        {"rewritten in place",
         [](const std::string& path) {
             // The bytes stay as they are and only the time stamp moves. A step of two seconds
             // shows even on a file system that keeps times in whole seconds.
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string path = writeCase(std::string(change.name) + ".h5");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(path);
        std::string text;
        EXPECT_TRUE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_EQ(text.size(), 4096u) << "unchanged, the block reads";
        change.change(path);
        try {
            // The same call on the same provider as before the change: the block must not be
            // served again from an earlier read, and the failure has to arrive as an exception,
            // not as a false return.
            provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath);
            ADD_FAILURE() << "the read after the change succeeded";
        } catch (const zelvor::CffFormatError& e) {
            // rfind with position 0 tests for a prefix. What follows the opening parenthesis is
            // not checked.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": the file changed while being read (", 0), 0u) << e.what();
        }
        // text still held the 4,096 characters of the first read, so the failing call has to clear
        // it before the exception leaves.
        EXPECT_EQ(text, "") << "nothing of the changed file is handed out";
    }
}

TEST_F(HostileFileTest, DataBehindAFilterThisHdf5LacksIsRefusedNamingTheFilter) {
    CFF_REQUIRE_TOOL("h5py");
    // h5py brings its own LZF filter, so it can write data that the HDF5 library of this process
    // has no decoder for.
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), R"(
import sys, h5py, numpy as np
with h5py.File(sys.argv[1], "w") as f:
    f.create_dataset("zones/face/id", data=np.arange(100, dtype="i4"), compression="lzf")
)",
                                                      {file("lzf.h5")});
    ASSERT_EQ(run.status, 0) << run.output;
    try {
        zelvor::CffFileProvider provider;
        // The exception is expected from startReading() itself, not from a later getter. The
        // provider lives inside the try block, so unwinding destroys it before the handler runs
        // and before TearDown counts the live ones.
        provider.startReading(file("lzf.h5"), CffDataClass::Case);
        ADD_FAILURE() << "the LZF file was read by a library that registers no filter";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.dataset(), "/zones/face/id");
        const std::string message = e.what();
        // Three parts of the message are checked one by one: the filter's number and name, where
        // the filter comes from, and the environment variable that tells HDF5 where to look for
        // plugins.
        EXPECT_NE(message.find("HDF5 filter 32000 (lzf)"), std::string::npos) << message;
        EXPECT_NE(message.find("h5py's LZF filter"), std::string::npos) << message;
        EXPECT_NE(message.find("HDF5_PLUGIN_PATH"), std::string::npos) << message;
    }
}

// Moves the face names' contiguous data to the very end of the file, then
// writes variants whose layout message gives another address or size.
constexpr const char* kContiguousVariants = R"(
import struct, sys, h5py, numpy as np
out = sys.argv[1]
names = np.array([b"wall-of-the-case", b"inlet-of-the-case"], dtype="S20")
with h5py.File(out + "/base.h5", "w", libver="earliest") as f:
    face = f.create_group("zones/face")
    face.create_dataset("id", data=np.array([3, 4], dtype="i4"))
    offset = face.create_dataset("name", data=names).id.get_offset()
data = bytearray(open(out + "/base.h5", "rb").read())
# Superblock version 0, no checksum: the end-of-file address at byte 40.
assert struct.unpack_from("<Q", data, 40)[0] == len(data)
# Layout message version 3, contiguous: the data's address and size.
message = struct.pack("<BBQQ", 3, 1, offset, names.nbytes)
layout = data.find(message)
assert layout >= 0 and data.find(message, layout + 1) < 0
end = len(data)
data += names.tobytes()
struct.pack_into("<Q", data, 40, len(data))
def variant(name, address, size):
    copy = bytearray(data)
    struct.pack_into("<QQ", copy, layout + 2, address, size)
    open(out + "/" + name + ".h5", "wb").write(copy)
variant("at-the-end", end, names.nbytes)
variant("one-past-the-end", end + 1, names.nbytes)
variant("one-byte-short", end, names.nbytes - 1)
variant("more-than-the-file", end, len(data) + 1)
)";

// Two names of 20 bytes need 40. In a file of S bytes the accepted variant starts them at S - 40,
// so they end exactly at S. Each refused variant changes one number: a start at S - 39 ends at S +
// 1, a size of 39 falls one byte short of the extent, and a size of S + 1 exceeds the whole file.
TEST_F(HostileFileTest, ContiguousDataMustMatchItsExtentAndEndInsideTheFile) {
    CFF_REQUIRE_TOOL("h5py");
    ASSERT_TRUE(generate(kContiguousVariants));
    // The data's last byte is the file's last byte.
    expectFaceNames(file("at-the-end.h5"));
    const std::uintmax_t size = std::filesystem::file_size(file("at-the-end.h5"));
    const std::string fileSize = std::to_string(size);
    const std::string extent = "its 1-D [2] extent of 20-byte elements needs 40 bytes";
    const struct {
        const char* name;
        std::string problem;
    } refused[] = {
        {"one-past-the-end", "the dataset's data at byte " + std::to_string(size - 39) +
                                 " runs past the end of the file (" + fileSize + " bytes)"},
        {"one-byte-short", "the dataset's contiguous storage holds 39 bytes but " + extent},
        {"more-than-the-file",
         "the dataset's storage claims " + std::to_string(size + 1) + " bytes, more than the file's " + fileSize},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        // The variants overwrite 16 bytes in place, so each is as long as the accepted file. The
        // expected messages are built from that one size and would not match if the lengths
        // differed.
        ASSERT_EQ(std::filesystem::file_size(file(std::string(r.name) + ".h5")), size);
        cfftest::expectFormatError(file(std::string(r.name) + ".h5"), "/zones/face/name", r.problem);
    }
}

// A settings block of 110,000 bytes in chunks of 1,100 with only the first
// chunk written: the stored bytes are that one chunk, its deflate stream
// padded to the size given (inflate stops at the stream's end).
constexpr const char* kSparseCompressedChunks = R"(
import sys, zlib, h5py, numpy as np
out = sys.argv[1]
text = (b"(location-model (kept exactly))\n" * 40)[:1100]
packed = zlib.compress(text, 9)
for stored in (100, 99):
    with h5py.File("%s/stored-%d.h5" % (out, stored), "w") as f:
        f.create_dataset("zones/face/id", data=np.array([3, 4], dtype="i4"))
        block = f.create_dataset("settings/Location Model", shape=(110000,), dtype="u1", chunks=(1100,),
                                 compression="gzip")
        block.id.write_direct_chunk((0,), packed + bytes(stored - len(packed)))
        assert block.id.get_storage_size() == stored
)";

// The ratio allows 1,100 declared bytes for each stored byte: 100 stored bytes allow 110,000,
// exactly the declared extent, and 99 allow 108,900. Just one of the 100 chunks is present in both
// files, so a missing chunk is no reason for a refusal; the sum of stored bytes decides.
TEST_F(HostileFileTest, CompressedChunksMayHoldUpToElevenHundredTimesTheirBytes) {
    CFF_REQUIRE_TOOL("h5py");
    ASSERT_TRUE(generate(kSparseCompressedChunks));
    {
        SCOPED_TRACE("100 bytes x 1,100 are the 110,000 declared");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(file("stored-100.h5"));
        std::string text;
        ASSERT_TRUE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
        ASSERT_EQ(text.size(), 110000u);
        // The repeated line is 32 bytes long, so this compares the first whole line of the decoded
        // chunk.
        EXPECT_EQ(text.substr(0, 32), "(location-model (kept exactly))\n");
        // Positions 0 to 1,099 come from the written chunk. For the other 99 chunks HDF5 supplies
        // the fill value, which is zero by default.
        EXPECT_EQ(text.find_first_not_of('\0', 1100), std::string::npos) << "the unwritten chunks read as fill";
    }
    SCOPED_TRACE("99 bytes x 1,100 fall 1,100 short");
    cfftest::expectFormatError(file("stored-99.h5"), "/settings/Location Model",
                               "the dataset's chunks hold 99 bytes (compressed) but its 1-D [110000] extent of "
                               "1-byte elements needs 110000 bytes");
}

// Variable-length names whose first length field is raised until the texts
// claim exactly the file's size, and one byte more. HDF5 reads the stored
// text and zero-fills the rest of what the length claims.
constexpr const char* kClaimingTexts = R"(
import struct, sys, h5py, numpy as np
out = sys.argv[1]
names = ["wall-of-the-case", "inlet-of-the-case"]
with h5py.File(out + "/base.h5", "w", libver="earliest") as f:
    face = f.create_group("zones/face")
    face.create_dataset("id", data=np.array([3, 4], dtype="i4"))
    offset = face.create_dataset("name", data=names, dtype=h5py.string_dtype()).id.get_offset()
data = bytearray(open(out + "/base.h5", "rb").read())
# Each element: the text's length, the heap collection's address, the index.
assert [struct.unpack_from("<I", data, offset + 16 * i)[0] for i in (0, 1)] == [len(n) for n in names]
for name, excess in (("texts-as-large-as-the-file", 0), ("texts-one-byte-larger", 1)):
    struct.pack_into("<I", data, offset, len(data) - len(names[1]) + excess)
    open(out + "/" + name + ".h5", "wb").write(data)
)";

// The second name has 17 bytes, so in a file of S bytes the script raises the first length to S -
// 17 in one file and to S - 16 in the other. The two lengths then add up to S, which is accepted,
// and to S + 1, which is refused.
TEST_F(HostileFileTest, VariableLengthTextsMayClaimNoMoreThanTheFile) {
    CFF_REQUIRE_TOOL("h5py");
    ASSERT_TRUE(generate(kClaimingTexts));
    // The first name now claims almost the whole file, yet it must read as its 16 stored
    // characters: the zeros behind them end the text.
    expectFaceNames(file("texts-as-large-as-the-file.h5"));
    const std::string path = file("texts-one-byte-larger.h5");
    // The script overwrote a 4-byte length field in place, so the size on disk did not change and
    // the claim in the message is size + 1.
    const std::uintmax_t size = std::filesystem::file_size(path);
    cfftest::expectFormatError(path, "/zones/face/name",
                               "the dataset's variable-length strings claim at least " + std::to_string(size + 1) +
                                   " bytes, more than the file's " + std::to_string(size));
}

// Root reads a file of mode 000 all the same; without the rights to override
// file permissions the system refuses it, and the refusal gives its words.
TEST_F(HostileFileTest, AFileTheUserMayNotReadIsRefusedInTheSystemsWords) {
    const std::string path = writeCase("unreadable.h5");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // The lambda joins both outcomes into one string and makes no checks of its own. They are
    // compared after the run, once it is known whether the rights were dropped.
    const cfftest::UnprivilegedRun run = cfftest::runUnprivileged([&] {
        const std::optional<zelvor::OpenRefusal> refusal = zelvor::caseFileRefusal(path);
        zelvor::CffFileProvider provider;
        const bool opened = provider.startReading(path, CffDataClass::Case);
        return (refusal ? refusal->notOpened : std::string("no refusal")) + (opened ? "; opened" : "; not opened");
    });
    // With root's rights still in force the file would open and the comparison below would fail
    // for a reason unrelated to the reader, so the test is skipped and states the cause.
    if (!run.dropped) {
        GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why;
    }
    EXPECT_EQ(run.result, "Permission denied; not opened");
}

// An int8 side list, one chunk of it written, whose rows as 32-bit integers
// come within 4 KiB under the file's memory budget, and one whose rows alone
// pass it by 4 bytes. Its bytes in the file stay far below the budget. The
// script takes the directory, the budget's expansion and its allowance.
constexpr const char* kWideningSideLists = R"(
import os, sys, zlib, h5py, numpy as np
out, expansion, allowance = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
chunk = 1 << 16
packed = zlib.compress(np.full(chunk, 5, dtype="i1").tobytes(), 9)
def write(name, rows):
    path = "%s/%s.h5" % (out, name)
    with h5py.File(path, "w", libver="earliest") as f:
        face = f.create_group("zones/face")
        face.create_dataset("id", data=np.array([3, 4], dtype="i4"))
        face.create_dataset("cells0_offsets", data=np.array([0, 1, rows], dtype="u8"))
        cells = face.create_dataset("cells0", shape=(rows,), dtype="i1", chunks=(chunk,), compression="gzip")
        cells.id.write_direct_chunk((0,), packed + bytes(10000 - len(packed)))
        assert cells.id.get_storage_size() * expansion >= rows
    return os.path.getsize(path)
# The extent does not change the file's size, so the probe's size is theirs.
size = write("probe", 1 << 20)
limit = expansion * size + allowance
assert write("under-the-budget", (limit - 4096) // 4) == size
assert write("over-the-budget", limit // 4 + 1) == size
print(size)
)";

TEST_F(HostileFileTest, TheMemoryBudgetCountsIntegersAtTheirWidthInMemory) {
    CFF_REQUIRE_TOOL("h5py");
    // The script receives the two constants and works out limit = expansion * size + allowance by
    // itself, then derives the row counts from it. A change of the constants therefore moves both
    // files along with the budget.
    const cfftest::PythonRun run =
        cfftest::runPython(dir_.path().string(), kWideningSideLists,
                           {dir_.path().string(), std::to_string(zelvor::MemoryBudget::kExpansion),
                            std::to_string(zelvor::MemoryBudget::kAllowance)});
    ASSERT_EQ(run.status, 0) << run.output;
    // The script prints the file size that all its files share; stoull reads the digits and stops
    // at the line break.
    const std::uint64_t size = std::stoull(run.output);
    const std::uint64_t limit = zelvor::MemoryBudget(size).limit();
    {
        SCOPED_TRACE("within 4 KiB under the budget");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(file("under-the-budget.h5"));
        std::vector<std::int32_t> side;
        // The offsets are {0, 1, rows}, so face 3 owns the first entry and face 4 the other rows -
        // 1. With rows = (limit - 4096) / 4, the int8 entries take 4 bytes each once they are
        // widened to 32 bits.
        provider->getFaceCellZone0Ids(4, side);
        EXPECT_EQ(side.size(), (limit - 4096) / 4 - 1);
    }
    SCOPED_TRACE("4 bytes over the budget");
    // limit / 4 + 1 is the smallest row count whose 4-byte integers exceed the limit. The division
    // rounds down, so the message has to be computed the same way: a limit of 1,002 would give 251
    // rows and 1,004 bytes, not 1,006.
    cfftest::expectFormatError(file("over-the-budget.h5"), "/zones/face/cells0",
                               "reading it needs " + std::to_string((limit / 4 + 1) * 4) + " bytes of memory");
    // The same refusal again, this time for the part of its message that gives the limit and the
    // file size.
    cfftest::expectFormatError(
        file("over-the-budget.h5"), "/zones/face/cells0",
        "more than the " + std::to_string(limit) + " allowed for a file of " + std::to_string(size) + " bytes");
}

// A settings block of one written chunk whose read, at three times its text
// plus the chunk HDF5 decodes into, comes to the file's budget exactly (or
// up to two bytes under), and one whose text is one byte longer. The file
// has no zones, so the settings read is all the budget counts. The script
// takes the directory, the budget's expansion and allowance, and the
// multiple of its text a settings read takes.
constexpr const char* kExpandingSettings = R"(
import os, sys, zlib, h5py, numpy as np
out, expansion, allowance, copies = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
chunk = 1 << 16
packed = zlib.compress((b"(location-model (kept exactly))\n" * 2048)[:chunk], 9)
def write(name, size):
    path = "%s/%s.h5" % (out, name)
    with h5py.File(path, "w", libver="earliest") as f:
        block = f.create_dataset("settings/Location Model", shape=(size,), dtype="u1", chunks=(chunk,),
                                 compression="gzip")
        block.id.write_direct_chunk((0,), packed + bytes(10000 - len(packed)))
    return os.path.getsize(path)
# The extent does not change the file's size, so the probe's size is theirs.
size = write("probe", 1 << 20)
text = (expansion * size + allowance - chunk) // copies
assert write("text-at-the-budget", text) == size
assert write("text-one-byte-past", text + 1) == size
print(size, text, chunk)
)";

TEST_F(HostileFileTest, ASettingsReadTakesThreeTimesItsTextAndTheChunkFromTheBudget) {
    CFF_REQUIRE_TOOL("h5py");
    using zelvor::MemoryBudget;
    const cfftest::PythonRun run = cfftest::runPython(
        dir_.path().string(), kExpandingSettings,
        {dir_.path().string(), std::to_string(MemoryBudget::kExpansion), std::to_string(MemoryBudget::kAllowance),
         std::to_string(MemoryBudget::kSettingsTextCopies)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::uint64_t size = 0;
    std::uint64_t text = 0;
    std::uint64_t chunk = 0;
    std::istringstream(run.output) >> size >> text >> chunk;
    ASSERT_EQ(MemoryBudget::kSettingsTextCopies, 3u);
    const std::uint64_t limit = MemoryBudget(size).limit();
    ASSERT_LE(3 * text + chunk, limit);
    ASSERT_GT(3 * text + chunk + 3, limit);
    {
        SCOPED_TRACE("at the budget");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(file("text-at-the-budget.h5"));
        std::string settings;
        ASSERT_TRUE(provider->readSettingsText(0, "Location Model", settings, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_EQ(settings.size(), text);
        EXPECT_EQ(settings.substr(0, 32), "(location-model (kept exactly))\n");
        // A second read counts on top of the zone tables only, not of the first.
        ASSERT_TRUE(provider->readSettingsText(0, "Location Model", settings, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_EQ(settings.size(), text);
    }
    SCOPED_TRACE("one byte past");
    std::unique_ptr<zelvor::CffFileProvider> provider = open(file("text-one-byte-past.h5"));
    std::string settings = "an earlier block";
    try {
        provider->readSettingsText(0, "Location Model", settings, zelvor::CffBase::_defaultSettingsPath);
        ADD_FAILURE() << "a settings text past the budget was read";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.dataset(), "/settings/Location Model");
        EXPECT_NE(std::string(e.what()).find("reading it needs " + std::to_string(3 * (text + 1) + chunk) +
                                             " bytes of memory, which would bring the file's reads to"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("more than the " + std::to_string(limit) + " allowed for a file of " +
                                             std::to_string(size) + " bytes"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(settings, "") << "nothing is handed out for a refused block";
}

// Every zone column contiguous, allocated when the file was made and never
// written: the file's size is that of its columns, but on disk it holds
// little more than its metadata.
constexpr const char* kUnwrittenColumns = R"(
import os, sys, h5py, numpy as np
path = sys.argv[1]
zones = 1 << 24
def column(group, name, shape, dtype):
    dcpl = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    dcpl.set_alloc_time(h5py.h5d.ALLOC_TIME_EARLY)
    h5py.h5d.create(group.id, name.encode(), h5py.h5t.py_create(np.dtype(dtype)), h5py.h5s.create_simple(shape),
                    dcpl=dcpl)
with h5py.File(path, "w") as f:
    face = f.create_group("zones/face")
    column(face, "id", (zones,), "<i4")
    column(face, "info", (zones, 6), "<i4")
    column(face, "size", (zones, 4), "<u8")
    column(face, "cells0_offsets", (zones + 1,), "<u8")
status = os.stat(path)
print(status.st_size, status.st_blocks * 512)
)";

TEST_F(HostileFileTest, ASparseFileIsBudgetedByWhatItHoldsOnDisk) {
    CFF_REQUIRE_TOOL("h5py");
    const std::string path = file("unwritten-columns.h5");
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), kUnwrittenColumns, {path});
    ASSERT_EQ(run.status, 0) << run.output;
    std::uint64_t size = 0;
    std::uint64_t onDisk = 0;
    std::istringstream(run.output) >> size >> onDisk;
    ASSERT_GT(size, std::uint64_t{1} << 30);
    ASSERT_LT(onDisk, std::uint64_t{1} << 20) << "the file system keeps no holes";
    const std::uint64_t limit = zelvor::MemoryBudget(size, onDisk).limit();
    EXPECT_LT(limit, std::uint64_t{32} << 20);
    cfftest::expectFormatError(path, "/zones/face/id",
                               "more than the " + std::to_string(limit) + " allowed for a file of " +
                                   std::to_string(size) + " bytes that holds " + std::to_string(onDisk) + " on disk");
}

TEST(BytesOnDisk, AreTheAllocatedBlocksWhereTheyAreFewerThanTheSize) {
    const struct {
        std::uint64_t size;
        std::uint64_t blocks;
        std::uint64_t bytes;
    } cases[] = {
        {std::uint64_t{1} << 30, 24, 12288},  // sparse
        {1000, 2, 1000},                      // the last block in part
        {4096, 16, 4096},                     // blocks allocated past the end
        {4096, 0, 4096},                      // a file system that counts no blocks
        {0, 0, 0},
        {1025, 2, 1024},  // one block short of the size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes in " + std::to_string(c.blocks) + " blocks");
        EXPECT_EQ(zelvor::bytesOnDisk(c.size, c.blocks), c.bytes);
    }
}

TEST(MemoryBudget, OfASparseFileFollowsItsBytesOnDisk) {
    constexpr std::uint64_t kSize = std::uint64_t{1} << 30;
    constexpr std::uint64_t kOnDisk = 12288;
    zelvor::MemoryBudget budget(kSize, kOnDisk);
    const std::uint64_t limit = kOnDisk * zelvor::MemoryBudget::kExpansion + zelvor::MemoryBudget::kAllowance;
    EXPECT_EQ(budget.limit(), limit);
    EXPECT_EQ(zelvor::MemoryBudget(kSize, kSize + 1).limit(), zelvor::MemoryBudget(kSize).limit())
        << "never more than by its size";
    EXPECT_FALSE(budget.take(limit).has_value());
    const std::optional<std::string> refusal = budget.take(1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("allowed for a file of 1073741824 bytes that holds 12288 on disk"), std::string::npos)
        << *refusal;
}

// take() returns nothing when the bytes are granted and a reason when they are not. Grants add up:
// limit - 1 and then 1 reach the limit exactly, so the next single byte is refused.
TEST(MemoryBudget, TakesUpToItsLimitAndNotAByteMore) {
    constexpr std::uint64_t kFile = 1000;
    zelvor::MemoryBudget budget(kFile);
    const std::uint64_t limit = kFile * zelvor::MemoryBudget::kExpansion + zelvor::MemoryBudget::kAllowance;
    EXPECT_EQ(budget.limit(), limit);
    EXPECT_FALSE(budget.take(limit - 1).has_value());
    EXPECT_FALSE(budget.take(1).has_value()) << "exactly the limit";
    const std::optional<std::string> refusal = budget.take(1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("allowed for a file of 1000 bytes"), std::string::npos) << *refusal;
    EXPECT_EQ(budget.used(), limit) << "a refused read takes nothing";
}

// For a file of 2^40 bytes the total budget lies far above two reads of 4 GiB, so the refusal
// stems from the cap on one read and not from the sum. A read of exactly the cap passes and one
// byte more does not.
TEST(MemoryBudget, NoSingleReadPassesFourGibibytes) {
    zelvor::MemoryBudget budget(std::uint64_t{1} << 40);
    EXPECT_FALSE(budget.take(zelvor::MemoryBudget::kSingleReadLimit).has_value());
    const std::optional<std::string> refusal = budget.take(zelvor::MemoryBudget::kSingleReadLimit + 1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("more than the 4 GiB one read may take"), std::string::npos) << *refusal;
}

// Ten rows with 640 bytes of text count as 1,280 + 320 = 1,600 bytes, and 2^28 integers at 4 bytes
// each as 2^30.
TEST(MemoryBudget, CountsTextsAtTheirLargestLayout) {
    // The buffer HDF5 fills, one copy, and an owned string per row.
    EXPECT_EQ(zelvor::textReadBytes(10, 640), 2 * 640 + 10 * 32u);
    // Integers widened in memory, not the file's width.
    EXPECT_EQ(zelvor::integerReadBytes(std::uint64_t{1} << 28, 4), std::uint64_t{1} << 30);
    // A product that wrapped could come out small: 2^61 integers of 8 bytes would count as 0 and
    // fit any budget. The largest 64-bit value exceeds the cap on one read instead.
    EXPECT_EQ(zelvor::integerReadBytes(~std::uint64_t{0}, 8), ~std::uint64_t{0}) << "saturates, never wraps";
}

}  // namespace
