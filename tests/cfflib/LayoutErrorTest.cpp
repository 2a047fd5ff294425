/*
 * Starts from a small case file that reads without error, changes one or two of its objects, and
 * checks that reading is refused with a format error naming the file, the object at fault and a
 * part of the reason. A table pairs each change with the path and text expected, and one
 * parameterised test runs once per row. The helpers ahead of the table mostly store nothing
 * themselves: they return closures that a TestCaseFile keeps by path and runs when the case file
 * is written. Second files that links point to are the exception, since they are written while the
 * change is being made. A last test reads the unchanged file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/expectFormatError.h"
#include "tests/support/TestCaseFile.h"

namespace {

using cfftest::integers;
using cfftest::TestCaseFile;
using zelvor::IntegerType;
using zelvor::RawCaseWriter;

struct LayoutFault {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // Runs before the case file exists on disk and changes only what will be written. The
    // directory is for files a fault needs besides the case file, such as the target of an
    // external link.
    std::function<void(TestCaseFile&, const cfftest::TempDir&)> breakIt;
    // Can also be a group or a link on the way to a dataset: with /zones/cell turned into an
    // external link, the error names /zones/cell and not the /zones/cell/id below it.
    const char* dataset;  // the dataset the error must name
    // Several rows give just the "found ..." half, because another row already pins the "expected
    // ..." half for the same dataset.
    const char* problem;  // a part of the message
};

TestCaseFile::Write floats(RawCaseWriter::Dims dims, std::vector<double> values) {
    // Captured by value because the closure runs when the case file is written, after this
    // function's parameters are gone. The same holds for the helpers below.
    return [=](RawCaseWriter& out, const std::string& path) { out.writeFloats(path, dims, values); };
}

TestCaseFile::Write fixedStrings(RawCaseWriter::Dims dims, std::vector<std::string> values) {
    return [=](RawCaseWriter& out, const std::string& path) {
        // The width of 8 bytes shows up in expected messages as "fixed-length string (8 bytes)",
        // so another width here would fail those rows. The texts used in the table are all shorter
        // than that.
        out.writeFixedStrings(path, dims, values, 8, zelvor::StringPadding::NullPad);
    };
}

// A dataset of the given extent with no data stored: a tiny file that
// declares a huge one.
TestCaseFile::Write declared(RawCaseWriter::Dims dims, IntegerType type = IntegerType::int32()) {
    // The element type decides how many bytes an extent claims: 2^25 elements of the default int32
    // claim 134217728 bytes, the number the IdsDeclaredWithoutData row expects.
    return [=](RawCaseWriter& out, const std::string& path) { out.declareIntegers(path, type, dims); };
}

TestCaseFile::Write unsignedIntegers(RawCaseWriter::Dims dims, std::vector<std::uint64_t> values) {
    // Stores 64-bit values, the range the reader accepts for sizes and offsets. Rows that need a
    // negative size or offset use integers() with a signed type instead.
    return [=](RawCaseWriter& out, const std::string& path) {
        out.writeUnsignedIntegers(path, IntegerType::uint64(), dims, values);
    };
}

// Writes other.h5 with an integer dataset /id, a file that could be read
// if links to it were followed.
std::string otherFile(const cfftest::TempDir& dir) {
    const std::string other = dir.file("other.h5");
    RawCaseWriter out(other);
    // A 1-D integer dataset with one element is a valid /zones/cell/id, so a reader that followed
    // the link would find nothing else to object to and the row would fail as it should.
    out.writeIntegers("/id", IntegerType::int32(), {1}, std::vector<std::int64_t>{5});
    // Closed before the path is handed out, so the links point to a complete file.
    out.close();
    return other;
}

// The file and object say where the link leads; its own place is the path given to the closure.
// With object "/" the link stands for the other file's root group, so a link at /zones/cell would
// make /zones/cell/id resolve to that file's /id.
TestCaseFile::Write externalLink(const std::string& file, const std::string& object) {
    return [=](RawCaseWriter& out, const std::string& path) { out.createExternalLink(path, file, object); };
}

// Covers faults that lie in a single object and need no second file, which is why the directory is
// ignored.
std::function<void(TestCaseFile&, const cfftest::TempDir&)> replace(const std::string& path,
                                                                    TestCaseFile::Write write) {
    return [=](TestCaseFile& file, const cfftest::TempDir&) { file.set(path, write); };
}

// Expected extents follow from the row counts: two face zones give names [2], info [2, 6], size
// [2, 4] and offsets [3], one more than the rows; one cell zone gives type [1], info [1, 2] and
// size [1, 4]. Rows in offset messages count from 0 within the offsets themselves: in {0, 2, 1}
// the entry at row 2 is 1 after a 2, and in {0, 1, 3} the 3 at row 2 exceeds the 2 entries of
// cells0. A new row should break one rule only, or the error may name another dataset.
const LayoutFault kFaults[] = {
    // Class, rank and extent of each dataset kind.
    {"IdFloat", replace("/zones/face/id", floats({2}, {3, 8})), "/zones/face/id",
     "expected 1-D [*] integer dataset, found 1-D [2] 64-bit float dataset"},
    {"IdTwoDimensional", replace("/zones/face/id", integers(IntegerType::int32(), {2, 1}, {3, 8})),
     "/zones/face/id", "found 2-D [2, 1] 32-bit signed integer dataset"},
    {"IdScalar", replace("/zones/cell/id", integers(IntegerType::int32(), {}, {5})), "/zones/cell/id",
     "found scalar 32-bit signed integer dataset"},
    {"IdString", replace("/zones/cell/id", fixedStrings({1}, {"5"})), "/zones/cell/id",
     "expected 1-D [*] integer dataset, found 1-D [1] fixed-length string (8 bytes) dataset"},
    {"NameInteger", replace("/zones/face/name", integers(IntegerType::int32(), {2}, {1, 2})), "/zones/face/name",
     "expected 1-D [2] string dataset, found 1-D [2] 32-bit signed integer dataset"},
    {"NameTooLong", replace("/zones/face/name", fixedStrings({3}, {"a", "b", "c"})), "/zones/face/name",
     "expected 1-D [2] string dataset, found 1-D [3]"},
    {"TypeScalar", replace("/zones/cell/type", fixedStrings({}, {"fluid"})), "/zones/cell/type",
     "expected 1-D [1] string dataset, found scalar"},
    {"InfoOneDimensional", replace("/zones/face/info", integers(IntegerType::int32(), {4}, {0, 0, 0, 0})),
     "/zones/face/info", "expected 2-D [2, 6] integer dataset, found 1-D [4] 32-bit signed integer dataset"},
    {"InfoFiveColumns", replace("/zones/face/info", integers(IntegerType::int32(), {2, 5}, std::vector<std::int64_t>(10))),
     "/zones/face/info", "expected 2-D [2, 6] integer dataset, found 2-D [2, 5]"},
    {"InfoFloat", replace("/zones/face/info", floats({2, 6}, std::vector<double>(12))), "/zones/face/info",
     "found 2-D [2, 6] 64-bit float dataset"},
    {"CellInfoFaceWidth", replace("/zones/cell/info", integers(IntegerType::int32(), {1, 6}, std::vector<std::int64_t>(6))),
     "/zones/cell/info", "expected 2-D [1, 2] integer dataset, found 2-D [1, 6]"},
    {"SizeThreeColumns", replace("/zones/face/size", unsignedIntegers({2, 3}, std::vector<std::uint64_t>(6))),
     "/zones/face/size", "expected 2-D [2, 4] integer dataset, found 2-D [2, 3]"},
    {"SizeRowsOfOtherClass", replace("/zones/cell/size", unsignedIntegers({2, 4}, std::vector<std::uint64_t>(8))),
     "/zones/cell/size", "expected 2-D [1, 4] integer dataset, found 2-D [2, 4]"},
    {"OffsetsOneShort", replace("/zones/face/cells0_offsets", unsignedIntegers({2}, {0, 1})),
     "/zones/face/cells0_offsets", "expected 1-D [3] integer dataset, found 1-D [2]"},
    {"CellsTwoDimensional", replace("/zones/face/cells1", integers(IntegerType::int32(), {1, 1}, {5})),
     "/zones/face/cells1", "expected 1-D [*] integer dataset, found 2-D [1, 1]"},

    // Side lists.
    {"OffsetsDecrease", replace("/zones/face/cells0_offsets", unsignedIntegers({3}, {0, 2, 1})),
     "/zones/face/cells0_offsets", "offsets decrease at row 2 (2 then 1)"},
    {"OffsetsPastTheEnd", replace("/zones/face/cells0_offsets", unsignedIntegers({3}, {0, 1, 3})),
     "/zones/face/cells0_offsets", "offset 3 at row 2 runs past the 2 entries of /zones/face/cells0"},
    {"OffsetsWithoutCells", [](TestCaseFile& f, const cfftest::TempDir&) { f.remove("/zones/face/cells1"); },
     "/zones/face/cells1", "required dataset is missing (/zones/face/cells1_offsets exists)"},
    {"CellsWithoutOffsets", [](TestCaseFile& f, const cfftest::TempDir&) { f.remove("/zones/face/cells0_offsets"); },
     "/zones/face/cells0_offsets", "required dataset is missing (/zones/face/cells0 exists)"},

    // Required objects and groups.
    {"FaceGroupWithoutIds", [](TestCaseFile& f, const cfftest::TempDir&) { f.remove("/zones/face/id"); },
     "/zones/face/id", "required dataset is missing"},
    {"FaceGroupIsADataset", replace("/zones/face", integers(IntegerType::int32(), {1}, {1})), "/zones/face",
     "expected a group, found a dataset"},
    {"ZonesIsADataset", replace("/zones", integers(IntegerType::int32(), {1}, {1})), "/zones",
     "expected a group, found a dataset"},

    // Ids.
    {"DuplicateFaceIds", replace("/zones/face/id", integers(IntegerType::int32(), {2}, {3, 3})), "/zones/face/id",
     "zone id 3 occurs twice (face zone row 0 and face zone row 1)"},
    {"IdInBothClasses", replace("/zones/cell/id", integers(IntegerType::int64(), {1}, {8})), "/zones/cell/id",
     "zone id 8 occurs twice (face zone row 1 and cell zone row 0)"},
    // Ids too far apart for a table with a slot per id are indexed otherwise;
    // repeats must be found there just the same.
    {"DuplicateFarApartFaceIds",
     replace("/zones/face/id", integers(IntegerType::int32(), {2}, {-2000000000, -2000000000})),
     "/zones/face/id", "zone id -2000000000 occurs twice (face zone row 0 and face zone row 1)"},
    {"FarApartIdInBothClasses",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         // The two ids lie 4000000000 apart, too far for a slot per id, and the distance itself
         // overflows a signed 32-bit integer. Each id alone still fits one, so their size is not
         // the fault.
         f.set("/zones/face/id", integers(IntegerType::int32(), {2}, {-2000000000, 2000000000}));
         // Repeats the id of face row 1. The error names the cell dataset, where the second
         // occurrence is, as in the IdInBothClasses row.
         f.set("/zones/cell/id", integers(IntegerType::int32(), {1}, {2000000000}));
     },
     "/zones/cell/id", "zone id 2000000000 occurs twice (face zone row 1 and cell zone row 0)"},

    // Values that do not fit the field.
    {"IdBeyond32Bits", replace("/zones/face/id", integers(IntegerType::int64(), {2}, {3, std::int64_t{1} << 40})),
     "/zones/face/id", "a stored value does not fit a 32-bit signed integer"},
    {"InfoBeyond32Bits",
     replace("/zones/cell/info", integers(IntegerType::uint32(), {1, 2}, {std::int64_t{1} << 31, 0})),
     "/zones/cell/info", "a stored value does not fit a 32-bit signed integer"},
    {"NegativeSize", replace("/zones/face/size", integers(IntegerType::int64(), {2, 4}, {1, 7, 0, 7, 8, 9, 0, -2})),
     "/zones/face/size", "a stored value does not fit a 64-bit unsigned integer"},
    {"NegativeOffset", replace("/zones/face/cells1_offsets", integers(IntegerType::int8(), {3}, {0, -1, 1})),
     "/zones/face/cells1_offsets", "a stored value does not fit a 64-bit unsigned integer"},
    {"SideMemberBeyond32Bits",
     replace("/zones/face/cells0", integers(IntegerType::int64(), {2}, {5, -(std::int64_t{1} << 33)})),
     "/zones/face/cells0", "a stored value does not fit a 32-bit signed integer"},

    // Nothing may make the provider read another file.
    {"ExternalLinkToDataset",
     [](TestCaseFile& f, const cfftest::TempDir& dir) { f.set("/zones/cell/id", externalLink(otherFile(dir), "/id")); },
     "/zones/cell/id", "expected a dataset, found an external link; links to other files are refused"},
    {"ExternalLinkOnThePath",
     [](TestCaseFile& f, const cfftest::TempDir& dir) { f.set("/zones/cell", externalLink(otherFile(dir), "/")); },
     "/zones/cell", "found an external link; links to other files are refused"},
    {"SoftLinkThroughExternalLink",
     [](TestCaseFile& f, const cfftest::TempDir& dir) {
         // Placed outside /zones, so the link met at /zones/cell/id is a soft one. Looking at the
         // kind of that link alone would miss that its path leaves the file.
         f.set("/elsewhere", externalLink(otherFile(dir), "/"));
         // HDF5 lets a soft link be created before its target exists, so the order in which the
         // two links are written does not matter.
         f.set("/zones/cell/id",
               [](RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, "/elsewhere/id"); });
     },
     "/zones/cell/id", "found a soft link through an external link"},
    {"DanglingSoftLink",
     replace("/zones/face/info",
             [](RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, "/nowhere/info"); }),
     "/zones/face/info", "expected a dataset, found a soft link to nothing"},
    {"ExternalStorage",
     [](TestCaseFile& f, const cfftest::TempDir& dir) {
         const std::string raw = dir.file("raw.bin");
         // The path is copied into the closure, which outlives this local variable. No link is
         // involved here: the dataset's header is in the case file and only its data lie
         // elsewhere, so checking links would not catch it.
         f.set("/zones/cell/id", [raw](RawCaseWriter& out, const std::string& path) {
             out.writeExternalStorage(path, IntegerType::int32(), 1, raw);
         });
     },
     "/zones/cell/id", "keeps its data in external files"},
    {"VirtualLayout",
     [](TestCaseFile& f, const cfftest::TempDir& dir) {
         const std::string other = otherFile(dir);
         // HDF5 opens the source file of a virtual dataset when data are read, so this too would
         // reach another file without any link on the path.
         f.set("/zones/cell/id", [other](RawCaseWriter& out, const std::string& path) {
             out.writeVirtual(path, IntegerType::int32(), 1, other, "/id");
         });
     },
     "/zones/cell/id", "has a virtual layout"},

    // Extents that a few header bytes can declare are refused before any
    // memory is taken for them.
    {"IdExtentBeyond32Bits", replace("/zones/face/id", declared({std::uint64_t{1} << 31})), "/zones/face/id",
     "the dataset's 1-D [2147483648] extent is too large to read"},
    // 2^30 elements of 8 bytes: within the row limit, past the memory limit.
    {"SideListBeyondMemoryLimit", replace("/zones/face/cells0", declared({std::uint64_t{1} << 30}, IntegerType::int64())),
     "/zones/face/cells0", "the dataset's 1-D [1073741824] extent is too large to read"},
    // Within the limits, but backed by no stored data: HDF5 would fill the
    // whole extent in memory.
    {"IdsDeclaredWithoutData", replace("/zones/face/id", declared({std::uint64_t{1} << 25})), "/zones/face/id",
     "the dataset declares 134217728 bytes of data but the file stores 0"},
    {"ExtentProductOverflows", replace("/zones/cell/info", declared({std::uint64_t{1} << 32, std::uint64_t{1} << 32})),
     "/zones/cell/info", "the dataset's 2-D [4294967296, 4294967296] extent is too large to read"},

    // Settings blocks are checked when the file is read, their text is not.
    {"SettingsIsADataset", replace("/settings", cfftest::bytes("text")), "/settings",
     "expected a group, found a dataset"},
    {"SettingsBlockInt32",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         f.set("/settings/Thread Variables", integers(IntegerType::int32(), {3}, {1, 2, 3}));
     },
     "/settings/Thread Variables",
     "expected a settings block (1-D unsigned 8-bit integer dataset or scalar string dataset), found 1-D [3] "
     "32-bit signed integer dataset"},
    {"SettingsBlockSignedBytes",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         // 65 and 66 would be plain text as unsigned bytes; the signed element type alone is the
         // fault.
         f.set("/settings/Thread Variables", integers(IntegerType::int8(), {2}, {65, 66}));
     },
     "/settings/Thread Variables", "found 1-D [2] 8-bit signed integer dataset"},
    {"SettingsBlockTwoDimensionalBytes",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         // Here the element type is right and only the rank is wrong.
         f.set("/settings/Tavorin Variables", integers(IntegerType::uint8(), {2, 2}, {65, 66, 67, 68}));
     },
     "/settings/Tavorin Variables", "found 2-D [2, 2] 8-bit unsigned integer dataset"},
    {"SettingsBlockStringArray",
     [](TestCaseFile& f, const cfftest::TempDir&) { f.set("/settings/Location Model", fixedStrings({2}, {"a", "b"})); },
     "/settings/Location Model", "found 1-D [2] fixed-length string (8 bytes) dataset"},
    {"SettingsBlockHugeExtent",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         // At one byte per element this claims 5 GiB, so the extent limit refuses it before stored
         // data are considered.
         f.set("/settings/Tavorin Variables", declared({std::uint64_t{5} << 30}, IntegerType::uint8()));
     },
     "/settings/Tavorin Variables", "the dataset's 1-D [5368709120] extent is too large to read"},
    {"SettingsBlockDeclaredWithoutData",
     [](TestCaseFile& f, const cfftest::TempDir&) {
         // 2^28 bytes pass the extent limit that stops the row above, so this row reaches the
         // comparison with the bytes stored.
         f.set("/settings/Tavorin Variables", declared({std::uint64_t{1} << 28}, IntegerType::uint8()));
     },
     "/settings/Tavorin Variables", "the dataset declares 268435456 bytes of data but the file stores 0"},
    {"SettingsBlockGroup",
     [](TestCaseFile& f, const cfftest::TempDir&) { f.set("/settings/nested", cfftest::group()); },
     "/settings/nested", "expected a dataset, found a group"},
};

// Without this GoogleTest would print the struct's raw bytes, pointers included, for a failing
// row. It has to stay in the namespace of LayoutFault to be found.
void PrintTo(const LayoutFault& fault, std::ostream* out) { *out << fault.name; }

// CaseFileTest already brings in the GoogleTest fixture base, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class LayoutErrorTest : public cfftest::CaseFileTest, public ::testing::WithParamInterface<LayoutFault> {};

TEST_P(LayoutErrorTest, StartReadingRaisesFormatErrorNamingFileAndDataset) {
    const LayoutFault& fault = GetParam();
    TestCaseFile broken;
    fault.breakIt(broken, dir_);
    // The stored closures run here, so every change must be made before this call.
    broken.write(file());
    cfftest::expectFormatError(file(), fault.dataset, fault.problem);
}

// Names each test after its fault instead of its index, so a single row can be picked with a
// filter and keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Faults, LayoutErrorTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<LayoutFault>& param) { return param.param.name; });

// The standard file of the table above reads, so each fault alone is what
// the provider refuses.
class StandardCaseTest : public cfftest::CaseFileTest {};

TEST_F(StandardCaseTest, UnbrokenTestCaseReads) {
    TestCaseFile().write(file());
    auto provider = open(file());
    std::vector<std::int32_t> side;
    // Reads a value back as well, so the file is shown to be understood and not merely accepted.
    // Zone 8 is the second face zone, and its list on this side holds the single id 5.
    provider->getFaceCellZone1Ids(8, side);
    EXPECT_EQ(side, (std::vector<std::int32_t>{5}));
}

}  // namespace
