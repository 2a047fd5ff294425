/*
 * Pins the on-disk layout of a written case by having h5py, rather than this project's own reader,
 * describe it. The test writes a small case, runs the embedded Python script on the file, and
 * compares the printed listing with a literal text. Names, types, shapes and values are all part
 * of that text, so a change of storage type or padding fails here even if the project still reads
 * its own files.
 */
#include <gtest/gtest.h>

#include <string>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/runPython.h"
#include "tests/support/OptionalTool.h"

namespace {

class WrittenLayoutTest : public cfftest::CaseFileTest {};

// Every object the writer puts into the file, as another HDF5 client sees it.
const char* const kDescribeObjects = R"(
import sys
import h5py

def describe(name, obj):
    if isinstance(obj, h5py.Group):
        print(name, "group")
        return
    t = obj.id.get_type()
    if isinstance(t, h5py.h5t.TypeStringID):
        kind = "vlen-string" if t.is_variable_str() else "string%d" % t.get_size()
        pad = {h5py.h5t.STR_NULLTERM: "nullterm", h5py.h5t.STR_NULLPAD: "nullpad",
               h5py.h5t.STR_SPACEPAD: "spacepad"}[t.get_strpad()]
        cset = {h5py.h5t.CSET_ASCII: "ascii", h5py.h5t.CSET_UTF8: "utf8"}[t.get_cset()]
        print(name, kind, pad, cset, obj.shape, [bytes(v) for v in obj[()]])
    else:
        print(name, obj.dtype.str, obj.shape, obj[()].tolist())

with h5py.File(sys.argv[1], "r") as f:
    f.visititems(describe)
)";

TEST_F(WrittenLayoutTest, WriterLayoutAsAnotherClientSeesIt) {
    CFF_REQUIRE_TOOL("h5py");
    zelvor::CaseDescription d;
    zelvor::CaseFaceZone face;
    face.id = 3;
    // The last character takes two bytes in UTF-8, so the name is 6 + 2 = 8 bytes long and the
    // column is expected as string8: widths count bytes, not characters.
    face.name = "inlet-\xC3\xBC";
    face.type = "wall";
    face.info = {1, 0, 0, 0, 8, 17};
    face.size = {1, 7, 0, 7};
    // The repeated id must survive; the list is stored as given, without removing duplicates.
    face.cells0 = {5, 5};
    d.faceZones = {face};
    // A zone left almost at its defaults shows how gaps are stored. The entries of zone i run from
    // offsets[i] up to, not including, offsets[i + 1]: cells0_offsets 0, 2, 2 gives the first face
    // two entries and this one none, while cells1_offsets 0, 0, 1 gives the first none and this
    // one a single entry.
    d.faceZones.push_back(zelvor::CaseFaceZone{});
    d.faceZones[1].id = 8;
    d.faceZones[1].cells1 = {5};
    zelvor::CaseCellZone cell;
    cell.id = 5;
    cell.size = {1, 12, 0, 12};
    d.cellZones = {cell};
    // A NUL is accepted here, unlike in a zone name, because blocks are stored as plain bytes: 97,
    // 0, 98.
    d.settings = {{"Location Model", std::string("a\0b", 3)}};
    zelvor::writeCaseFile(file(), d);

    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), kDescribeObjects, {file()});
    // Checked first, with the output attached, so a Python traceback is shown instead of a
    // baffling text mismatch.
    ASSERT_EQ(run.status, 0) << run.output;
    // Names and types: fixed-length, NUL-padded UTF-8 of the longest value,
    // at least one byte long; settings blocks: bytes.
    EXPECT_EQ(run.output,
              "settings group\n"
              "settings/Location Model |u1 (3,) [97, 0, 98]\n"
              "zones group\n"
              "zones/cell group\n"
              "zones/cell/id <i4 (1,) [5]\n"
              "zones/cell/info <i4 (1, 2) [[0, 0]]\n"
              "zones/cell/name string1 nullpad utf8 (1,) [b'']\n"
              "zones/cell/size <u8 (1, 4) [[1, 12, 0, 12]]\n"
              "zones/cell/type string1 nullpad utf8 (1,) [b'']\n"
              "zones/face group\n"
              "zones/face/cells0 <i4 (2,) [5, 5]\n"
              "zones/face/cells0_offsets <u8 (3,) [0, 2, 2]\n"
              "zones/face/cells1 <i4 (1,) [5]\n"
              "zones/face/cells1_offsets <u8 (3,) [0, 0, 1]\n"
              "zones/face/id <i4 (2,) [3, 8]\n"
              "zones/face/info <i4 (2, 6) [[1, 0, 0, 0, 8, 17], [0, 0, 0, 0, 0, 0]]\n"
              "zones/face/name string8 nullpad utf8 (2,) [b'inlet-\\xc3\\xbc', b'']\n"
              "zones/face/size <u8 (2, 4) [[1, 7, 0, 7], [0, 0, 0, 0]]\n"
              "zones/face/type string4 nullpad utf8 (2,) [b'wall', b'']\n");
}

}  // namespace
