/*
 * Tests both ways of writing a case: a whole description through writeCaseFile, and single groups
 * and datasets through RawCaseWriter. Successful writes of zones are read back through a provider
 * from the fixture's open() and compared by id, name and content. Refusals go through one helper
 * that checks the error's type, path and message. Tests that need an earlier file write a one-zone
 * case first and tell old from new by the id of its face zone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cff/CffFileProvider.h"
#include "cfflib/writer/CffWriteError.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"

namespace {

using namespace std::string_literals;
using zelvor::CaseDescription;
using zelvor::CffWriteError;
using zelvor::IntegerType;
using zelvor::RawCaseWriter;

class WriterTest : public cfftest::CaseFileTest {};

// Two such cases differ only in the id, so the face ids read back show which write the file holds.
CaseDescription oneZoneCase(std::int32_t id) {
    CaseDescription d;
    d.faceZones.resize(1);
    d.faceZones[0].id = id;
    d.faceZones[0].name = "zone";
    return d;
}

// The message must start with the path and contain problem, so callers can give just the telling
// part of it. Any other exception type passes through and fails the test.
template <typename Write>
void expectWriteError(const std::string& path, Write write, const std::string& problem) {
    try {
        write();
        ADD_FAILURE() << "no CffWriteError";
    } catch (const CffWriteError& e) {
        EXPECT_EQ(e.path(), path);
        const std::string message = e.what();
        // With position 0, rfind can match only at the very start, which makes this a prefix
        // check.
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(problem), std::string::npos) << message;
    }
}

// A refused description leaves an existing file as it was.
TEST_F(WriterTest, RefusesWhatCannotBeReadBackAndKeepsTheOldFile) {
    // change is a plain function pointer, so the lambdas in the table can capture nothing.
    struct Refusal {
        const char* name;
        void (*change)(CaseDescription&);
        std::string problem;
    };
    // The lengths 3 and 5 given to std::string keep the NUL in the value; built from the bare
    // literal, "a\0b" would end up as "a", a valid name.
    const Refusal refusals[] = {
        {"NUL in a name", [](CaseDescription& d) { d.faceZones[0].name = std::string("a\0b", 3); },
         "the name of zone 4 holds a NUL byte"},
        {"NUL in a type", [](CaseDescription& d) { d.faceZones[0].type = std::string("wall\0", 5); },
         "the type of zone 4 holds a NUL byte"},
        {"empty block name",
         [](CaseDescription& d) {
             d.settings = {{"", "x"}};
         },
         "settings block name \"\" is empty or not a plain name"},
        {"block name with a slash",
         [](CaseDescription& d) {
             d.settings = {{"a/b", "x"}};
         },
         "settings block name \"a/b\" is empty or not a plain name"},
        {"parent as block name",
         [](CaseDescription& d) {
             d.settings = {{"..", "x"}};
         },
         "settings block name \"..\" is empty or not a plain name"},
        // HDF5 would cut the name at the NUL and store the block as "Loc".
        {"block name with a NUL",
         [](CaseDescription& d) {
             // The s suffix keeps all 9 characters, NUL included. The expected message spells the
             // NUL as a backslash and a zero.
             d.settings = {{"Loc\0ation"s, "x"}};
         },
         "settings block name \"Loc\\0ation\" is empty or not a plain name"},
        {"block twice",
         [](CaseDescription& d) {
             d.settings = {{"a", "x"}, {"a", "y"}};
         },
         "settings block \"a\" occurs twice"},
        {"id in both classes",
         [](CaseDescription& d) {
             d.cellZones.resize(1);
             // The face zone already has id 4: ids must be unique across both classes, not just
             // within one.
             d.cellZones[0].id = 4;
         },
         "zone id 4 occurs twice"},
    };
    // The refused cases all carry face zone 4, so finding 9 alone at the end shows that none of
    // them reached the file.
    zelvor::writeCaseFile(file(), oneZoneCase(9));
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        CaseDescription d = oneZoneCase(4);
        r.change(d);
        expectWriteError(
            file(), [&] { zelvor::writeCaseFile(file(), d); }, r.problem);
    }
    auto provider = open(file());
    std::vector<std::int32_t> ids;
    provider->listZoneIds(zelvor::CffZoneClass::Face, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{9}));
}

TEST_F(WriterTest, ReplacesAnExistingFile) {
    zelvor::writeCaseFile(file(), oneZoneCase(1));
    // The ids must then be just 2; a 1 beside it would mean the second write had added to the
    // first file.
    zelvor::writeCaseFile(file(), oneZoneCase(2));
    auto provider = open(file());
    std::vector<std::int32_t> ids;
    provider->listZoneIds(zelvor::CffZoneClass::Face, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2}));
}

TEST_F(WriterTest, UnwritablePathNamesThePath) {
    const std::string path = file("no-such-dir/case.h5");
    expectWriteError(
        path, [&] { zelvor::writeCaseFile(path, {}); }, "cannot create the file: No such file or directory");
    // A second attempt, because expectWriteError does not look at errorNumber(); the call above
    // has already shown that this write throws.
    try {
        zelvor::writeCaseFile(path, {});
    } catch (const CffWriteError& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
}

// The name shows the earlier file until close() has written the new one
// whole; a writer abandoned before close() leaves nothing, not even its
// temporary, and an HDF5 failure says errno 0.
TEST_F(WriterTest, TheNameChangesOnlyAtClose) {
    zelvor::writeCaseFile(file(), oneZoneCase(1));
    // Directory order is unspecified, so with two entries only the count is compared.
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            found.push_back(entry.path().filename());
        return found;
    };
    // Calls open() each time instead of keeping a provider, so the ids are those under the name at
    // that moment.
    const auto faceIds = [&] {
        std::vector<std::int32_t> ids;
        open(file())->listZoneIds(zelvor::CffZoneClass::Face, ids);
        return ids;
    };
    {
        RawCaseWriter out(file());
        out.createGroup("/zones");
        EXPECT_EQ(faceIds(), (std::vector<std::int32_t>{1}));
        EXPECT_EQ(names().size(), 2U) << "the temporary beside the file";
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"case.h5"}));
    EXPECT_EQ(faceIds(), (std::vector<std::int32_t>{1}));

    RawCaseWriter out(file("new.h5"));
    try {
        // The parent /missing does not exist and is not created on the way, so the failure comes
        // from HDF5 and not from a system call.
        out.createGroup("/missing/parent");
        ADD_FAILURE() << "no CffWriteError";
    } catch (const CffWriteError& e) {
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // The failed call has not spoiled the writer: it can still create groups and publish the file.
    out.createGroup("/zones");
    EXPECT_FALSE(std::filesystem::exists(file("new.h5")));
    out.close();
    EXPECT_TRUE(std::filesystem::exists(file("new.h5")));
    // These are case.h5 and new.h5; a temporary left behind would make three.
    EXPECT_EQ(names().size(), 2U);

    zelvor::writeCaseFile(file(), oneZoneCase(2));
    EXPECT_EQ(faceIds(), (std::vector<std::int32_t>{2}));
}

// 100,000 zones and a 10 MiB block come back exactly; their speed is the
// benchmarks' business.
TEST_F(WriterTest, LargeCaseRoundTrips) {
    constexpr std::int32_t kZones = 100000;
    CaseDescription d;
    for (std::int32_t i = 0; i < kZones; ++i) {
        zelvor::CaseFaceZone face;
        // Faces take odd ids and cells even ones, so the classes never collide: i = 49999 gives
        // face 99999 and cell 100000.
        face.id = 2 * i + 1;
        face.name = "face-" + std::to_string(i);
        face.type = i % 2 == 0 ? "wall" : "interior";
        face.info[5] = i;
        face.size[3] = static_cast<std::uint64_t>(i) * 3;
        face.cells0 = {2 * i + 2};
        // Of the zones sampled below, 0 and 99999 get a second side while 1 and 49999 must come
        // back empty. For i = 0 the list is {2, 2}, so a repeated id has to survive as well.
        if (i % 3 == 0) face.cells1 = {2 * i + 2, 2};
        d.faceZones.push_back(std::move(face));
        zelvor::CaseCellZone cell;
        cell.id = 2 * i + 2;
        cell.name = "cell-" + std::to_string(i);
        d.cellZones.push_back(std::move(cell));
    }
    std::string block(10u << 20, '\0');
    // The values run from 0 to 250, so the text holds NULs and bytes above 127. The pattern
    // repeats every 251 bytes, which does not line up with power-of-two chunks, so a shifted chunk
    // would show.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 7) % 251);
    d.settings = {{"Thread Variables", block}};
    zelvor::writeCaseFile(file(), d);

    auto provider = open(file());
    std::vector<std::int32_t> ids;
    provider->listZoneIds(zelvor::CffZoneClass::Cell, ids);
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kZones));
    for (const std::int32_t i : {0, 1, 49999, kZones - 1}) {
        SCOPED_TRACE(i);
        const zelvor::CaseFaceZone& face = d.faceZones[static_cast<std::size_t>(i)];
        // Reused for every lookup, so each getter must replace the old content, not append to it.
        std::string text;
        provider->getZoneStringInfo(face.id, zelvor::CffZoneStringInfoType::Name, text);
        EXPECT_EQ(text, face.name);
        provider->getZoneStringInfo(face.id, zelvor::CffZoneStringInfoType::Type, text);
        EXPECT_EQ(text, face.type);
        std::int32_t value = -1;
        provider->getFaceZoneInfo(face.id, zelvor::CffFaceZoneInfoType::ReportedValue, value);
        EXPECT_EQ(value, i);
        std::vector<std::int32_t> side;
        provider->getFaceCellZone1Ids(face.id, side);
        EXPECT_EQ(side, face.cells1);
        provider->getZoneStringInfo(2 * i + 2, zelvor::CffZoneStringInfoType::Name, text);
        EXPECT_EQ(text, "cell-" + std::to_string(i));
    }
    std::string text;
    EXPECT_TRUE(provider->readSettingsText(0, "Thread Variables", text, zelvor::CffBase::_defaultSettingsPath));
    // EXPECT_EQ would print both 10 MiB texts on a mismatch.
    EXPECT_TRUE(text == block) << "the block differs from the one written";
}

TEST_F(WriterTest, RawWriterRefusesValuesAndShapesItCannotStore) {
    // One writer takes all the refusals in turn, so each step also shows that the one before left
    // it usable.
    RawCaseWriter out(file());
    expectWriteError(
        file(),
        [&] {
            // 1 fits and 256 is one past the uint8 maximum of 255; the message must name the value
            // at fault, not the first one.
            out.writeIntegers("/a", IntegerType::uint8(), {2}, std::vector<std::int64_t>{1, 256});
        },
        "value 256 does not fit the stored integer type");
    // One below the int16 minimum of -32768.
    expectWriteError(
        file(), [&] { out.writeIntegers("/b", IntegerType::int16(), {1}, std::vector<std::int64_t>{-32769}); },
        "value -32769 does not fit the stored integer type");
    expectWriteError(
        file(),
        [&] { out.writeUnsignedIntegers("/c", IntegerType::int64(), {1}, std::vector<std::uint64_t>{UINT64_MAX}); },
        "does not fit the stored integer type");
    expectWriteError(
        file(),
        [&] {
            // Dimensions 2 by 2 need 4 values.
            out.writeIntegers("/d", IntegerType::int32(), {2, 2}, std::vector<std::int64_t>{1, 2, 3});
        },
        "/d: 3 values do not fill the dimensions given");
    expectWriteError(
        file(),
        [&] {
            // The value and the shape are valid, so only the width can be refused.
            out.writeIntegers("/e", IntegerType{12, true, false}, {1}, std::vector<std::int64_t>{1});
        },
        "integer width 12 is not 8, 16, 32 or 64");
    // Here HDF5 itself refuses, so the message names its function and the object.
    expectWriteError(
        file(), [&] { out.createGroup("/missing/parent"); }, "H5Gcreate2 of /missing/parent failed");
    out.close();
    expectWriteError(
        file(), [&] { out.createGroup("/late"); }, "the file is already closed");
}

}  // namespace
