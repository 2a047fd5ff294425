/*
 * Writes small case files to disk, opens them with a provider and compares its answers with what
 * was written. Data usually runs from a CaseDescription through writeCaseFile to a file and back
 * through the provider's queries; two tests build the file by hand with RawCaseWriter, to leave
 * datasets or groups out. Writing has to be finished before the provider opens the path. Outputs
 * are mostly seeded with a marker such as 99 or "stale", so a query that leaves the caller's value
 * untouched fails. Face and cell zones in one file use different ids, because the size and string
 * queries take an id without a class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cff/CffFileProvider.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"

namespace {

using zelvor::CaseCellZone;
using zelvor::CaseDescription;
using zelvor::CaseFaceZone;
using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneClass;
using zelvor::CffZoneSizeType;
using zelvor::CffZoneStringInfoType;

// Adds nothing to the base fixture, which supplies file() and open(); the class exists to group
// the tests under their own name.
class RoundTripTest : public cfftest::CaseFileTest {};

// The values are picked so that mix-ups show. Cell zone 5 stands before 2, so a reader that sorted
// the ids would be noticed, and the tests rely on face ids 3 and 8 and cell ids 5 and 2 being
// distinct. Other tests name these ids directly, so a change here has to be carried over to them.
CaseDescription sampleCase() {
    CaseDescription d;
    CaseFaceZone inlet;
    inlet.id = 3;
    inlet.name = "inlet";
    inlet.type = "velocity-inlet";
    inlet.info = {3, 0, -1, 0, 8, 17};
    inlet.size = {1, 7, 9, 7};
    // The repeated 5 checks that duplicates and order survive. The other side is empty, which lets
    // the first zone have no values while the second has one.
    inlet.cells0 = {5, 5, 2};
    inlet.cells1 = {};
    CaseFaceZone shadow;
    shadow.id = 8;
    shadow.name = "";  // left empty on purpose: the reader fills it elsewhere
    shadow.type = "periodic";
    shadow.info = {3, 1, 0, 0, 3, -4};
    // 4294967301 is 2^32 + 5: a size cut to 32 bits anywhere on the way would come back as 5.
    shadow.size = {8, 9, 2, 4294967301ULL};
    shadow.cells0 = {2};
    shadow.cells1 = {5};
    d.faceZones = {inlet, shadow};

    CaseCellZone fluid;
    fluid.id = 5;
    fluid.name = "fluid";
    fluid.type = "fluid";
    fluid.info = {1, 0};
    fluid.size = {1, 12, 0, 12};
    CaseCellZone solid;
    solid.id = 2;
    solid.name = "solid-\xC3\xBC";  // UTF-8 passes unchanged
    solid.type = "solid";
    solid.info = {1, 2};
    solid.size = {13, 20, 0, 8};
    d.cellZones = {fluid, solid};

    // The second block needs its length of 4 spelled out, since a plain C string would end at the
    // NUL and leave just "a". The \xff byte checks that block bytes are not treated as text to be
    // converted.
    d.settings = {{"Location Model", "(location-model 1)\n"}, {"Binary", std::string("a\0b\xff", 4)}};
    return d;
}

// Both string forms of the writer give the same texts back.
TEST_F(RoundTripTest, EveryFieldComesBackAsWritten) {
    const CaseDescription written = sampleCase();
    // Both passes write to the same path. The provider is local to the loop body, so it is gone
    // before the next pass overwrites the file.
    for (const zelvor::ZoneStringForm form : {zelvor::ZoneStringForm::Fixed, zelvor::ZoneStringForm::Variable}) {
        SCOPED_TRACE(form == zelvor::ZoneStringForm::Fixed ? "fixed-length strings" : "variable-length strings");
        zelvor::writeCaseFile(file(), written, form);
        auto provider = open(file());

        // The same vector is used for both classes: first the 99 and then the face ids must be
        // replaced, not appended to. The cell ids are expected as {5, 2}, in the order of the
        // file.
        std::vector<std::int32_t> ids{99};
        ASSERT_TRUE(provider->listZoneIds(CffZoneClass::Face, ids));
        EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 8}));
        ASSERT_TRUE(provider->listZoneIds(CffZoneClass::Cell, ids));
        EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 2}));

        for (const CaseFaceZone& zone : written.faceZones) {
            SCOPED_TRACE("face zone " + std::to_string(zone.id));
            for (int k = 0; k < zelvor::kFaceZoneInfoCount; ++k) {
                std::int32_t value = -99;
                // The loop counter doubles as the enumeration value and the index into the info
                // row, so this also pins the enumerators to the column order in the file.
                provider->getFaceZoneInfo(zone.id, static_cast<CffFaceZoneInfoType>(k), value);
                EXPECT_EQ(value, zone.info[static_cast<std::size_t>(k)]) << "info " << k;
            }
            for (int k = 0; k < zelvor::kZoneSizeCount; ++k) {
                std::uint64_t size = 99;
                provider->getZoneSizeInfo(zone.id, static_cast<CffZoneSizeType>(k), size);
                EXPECT_EQ(size, zone.size[static_cast<std::size_t>(k)]) << "size " << k;
            }
            std::string text = "stale";
            provider->getZoneStringInfo(zone.id, CffZoneStringInfoType::Name, text);
            EXPECT_EQ(text, zone.name);
            provider->getZoneStringInfo(zone.id, CffZoneStringInfoType::Type, text);
            EXPECT_EQ(text, zone.type);
            std::vector<std::int32_t> side{99};
            provider->getFaceCellZone0Ids(zone.id, side);
            EXPECT_EQ(side, zone.cells0);
            // Seeded again because the inlet's second side is empty: the answer has to clear the
            // 99, not just skip the copy.
            side = {99};
            provider->getFaceCellZone1Ids(zone.id, side);
            EXPECT_EQ(side, zone.cells1);
        }
        for (const CaseCellZone& zone : written.cellZones) {
            SCOPED_TRACE("cell zone " + std::to_string(zone.id));
            for (int k = 0; k < zelvor::kCellZoneInfoCount; ++k) {
                std::int32_t value = -99;
                provider->getCellZoneInfo(zone.id, static_cast<CffCellZoneInfoType>(k), value);
                EXPECT_EQ(value, zone.info[static_cast<std::size_t>(k)]) << "info " << k;
            }
            std::uint64_t size = 99;
            provider->getZoneSizeInfo(zone.id, CffZoneSizeType::ElementCount, size);
            // Index 3 is the element count. The solid zone's row {13, 20, 0, 8} has 8 there and in
            // no other column, so reading a neighbouring column would be caught.
            EXPECT_EQ(size, zone.size[3]);
            std::string text = "stale";
            provider->getZoneStringInfo(zone.id, CffZoneStringInfoType::Name, text);
            EXPECT_EQ(text, zone.name);
            provider->getZoneStringInfo(zone.id, CffZoneStringInfoType::Type, text);
            EXPECT_EQ(text, zone.type);
        }
        for (const auto& [name, bytes] : written.settings) {
            std::string text = "stale";
            // The return value tells that the block was found; the text is compared as raw bytes,
            // so the block with the NUL must come back with all 4 of them.
            EXPECT_TRUE(provider->readSettingsText(0, name, text, zelvor::CffBase::_defaultSettingsPath)) << name;
            EXPECT_EQ(text, bytes) << name;
        }
    }
}

// Ids the file does not hold, and ids of the other class where a query is
// about one class, write 0 or empty outputs over whatever the caller had.
TEST_F(RoundTripTest, QueriesForUnknownOrOtherClassIdsWriteEmptyOutputs) {
    zelvor::writeCaseFile(file(), sampleCase());
    auto provider = open(file());

    // Asks the three queries that apply to face zones alone. Used with an id that is in neither
    // class and with one that belongs to a cell zone; both must look the same to the caller.
    const auto faceQueriesAreEmpty = [&](std::int32_t id) {
        std::int32_t value = -99;
        provider->getFaceZoneInfo(id, CffFaceZoneInfoType::ReportedValue, value);
        EXPECT_EQ(value, 0);
        std::vector<std::int32_t> side{99};
        provider->getFaceCellZone0Ids(id, side);
        EXPECT_TRUE(side.empty());
        side = {99};
        provider->getFaceCellZone1Ids(id, side);
        EXPECT_TRUE(side.empty());
    };
    const auto cellQueriesAreEmpty = [&](std::int32_t id) {
        std::int32_t value = -99;
        provider->getCellZoneInfo(id, CffCellZoneInfoType::Excluded, value);
        EXPECT_EQ(value, 0);
    };

    {
        SCOPED_TRACE("unknown id 77");
        faceQueriesAreEmpty(77);
        cellQueriesAreEmpty(77);
    }
    // Size and name queries work for either class, so an id of the other class is no special case
    // for them and just the unknown id is tried.
    std::uint64_t size = 99;
    provider->getZoneSizeInfo(77, CffZoneSizeType::ElementCount, size);
    EXPECT_EQ(size, 0u);
    std::string text = "stale";
    provider->getZoneStringInfo(77, CffZoneStringInfoType::Name, text);
    EXPECT_EQ(text, "");

    {
        SCOPED_TRACE("cell zone 5 asked as a face zone");
        faceQueriesAreEmpty(5);
    }
    {
        SCOPED_TRACE("face zone 3 asked as a cell zone");
        cellQueriesAreEmpty(3);
    }

    // Kinds outside the enumerations, on zones that are there, and on the
    // last row of each class, where a stray column index would read past the
    // row: nothing of the tables comes back.
    for (const int kind : {-1, 6, 1 << 30}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        std::int32_t value = -99;
        provider->getFaceZoneInfo(8, static_cast<CffFaceZoneInfoType>(kind), value);
        EXPECT_EQ(value, 0);
        value = -99;
        provider->getCellZoneInfo(2, static_cast<CffCellZoneInfoType>(kind == 6 ? 2 : kind), value);
        EXPECT_EQ(value, 0);
        size = 99;
        provider->getZoneSizeInfo(8, static_cast<CffZoneSizeType>(kind == 6 ? 4 : kind), size);
        EXPECT_EQ(size, 0u);
        text = "stale";
        provider->getZoneStringInfo(2, static_cast<CffZoneStringInfoType>(kind == 6 ? 2 : kind), text);
        EXPECT_EQ(text, "");
    }

    // An unknown class is told apart from a class without zones by the return value: false here,
    // true for an empty class. The list is cleared in both cases.
    std::vector<std::int32_t> ids{1, 2};
    EXPECT_FALSE(provider->listZoneIds(static_cast<CffZoneClass>(7), ids));
    EXPECT_TRUE(ids.empty());
}

TEST_F(RoundTripTest, EveryZoneIsFoundHoweverFarApartTheIdsLie) {
    // Close ids are indexed by a table with a slot per id, far-apart ones by
    // a hash map; both must find every zone in its class and row and nothing
    // at the ids around and between them.
    struct Spread {
        const char* name;
        // The position of an id in these lists is its row in the file, which the expected values
        // below are computed from.
        std::vector<std::int32_t> faceIds;
        std::vector<std::int32_t> cellIds;
    };
    // Besides the distance between ids, the rows vary order, sign and emptiness. In "widestRange"
    // the ids lie 4294967295 apart, which does not fit a signed 32-bit difference. In
    // "farFromZeroButClose" they span three values near two billion, so a table has to count its
    // slots from the smallest id instead of from 0.
    const Spread spreads[] = {
        {"close", {4, 2, 3}, {1, 5}},
        {"closeAroundZero", {-2, 0}, {-1, 1}},
        {"onlyCells", {}, {7, 9}},
        {"widestRange", {INT32_MIN, 0}, {INT32_MAX}},
        {"justTooSparseForATable", {0, 4 * 3 + 4096 + 1}, {20000}},
        {"farFromZeroButClose", {2000000000, 2000000002}, {2000000001}},
    };
    for (const Spread& spread : spreads) {
        SCOPED_TRACE(spread.name);
        CaseDescription d;
        for (const std::int32_t id : spread.faceIds) {
            CaseFaceZone zone;
            zone.id = id;
            zone.name = "face " + std::to_string(id);
            // The row number plus 10, taken before the zone is added. In "close", ids 4, 2 and 3
            // get 10, 11 and 12. The offset keeps row 0 distinct from the 0 that a failed lookup
            // answers.
            zone.info[static_cast<std::size_t>(CffFaceZoneInfoType::ReportedValue)] =
                static_cast<std::int32_t>(d.faceZones.size()) + 10;
            // Each face zone lists its own id as neighbour, so a side list taken from the wrong
            // row is recognised.
            zone.cells0 = {id};
            d.faceZones.push_back(zone);
        }
        for (const std::int32_t id : spread.cellIds) {
            CaseCellZone zone;
            zone.id = id;
            zone.name = "cell " + std::to_string(id);
            // Cell rows count from 20 where face rows count from 10, so an answer from the same
            // row of the wrong class differs too.
            zone.size[static_cast<std::size_t>(CffZoneSizeType::ElementCount)] = d.cellZones.size() + 20;
            d.cellZones.push_back(zone);
        }
        zelvor::writeCaseFile(file(), d);
        auto provider = open(file());

        // Returns whatever the query leaves in the string, so an untouched output shows up as
        // "stale" and not as an empty name.
        const auto nameOf = [&](std::int32_t id) {
            std::string name = "stale";
            provider->getZoneStringInfo(id, CffZoneStringInfoType::Name, name);
            return name;
        };
        // The neighbours of every id, checked below unless they are ids too.
        std::vector<std::int64_t> absent;
        for (std::size_t row = 0; row < spread.faceIds.size(); ++row) {
            const std::int32_t id = spread.faceIds[row];
            EXPECT_EQ(nameOf(id), "face " + std::to_string(id));
            std::int32_t value = 0;
            provider->getFaceZoneInfo(id, CffFaceZoneInfoType::ReportedValue, value);
            EXPECT_EQ(value, static_cast<std::int32_t>(row) + 10);
            std::vector<std::int32_t> side;
            provider->getFaceCellZone0Ids(id, side);
            EXPECT_EQ(side, std::vector<std::int32_t>{id});
            // Widened before the subtraction: INT32_MIN - 1 would overflow in 32 bits.
            absent.insert(absent.end(), {std::int64_t{id} - 1, std::int64_t{id} + 1});
        }
        for (std::size_t row = 0; row < spread.cellIds.size(); ++row) {
            const std::int32_t id = spread.cellIds[row];
            EXPECT_EQ(nameOf(id), "cell " + std::to_string(id));
            std::uint64_t size = 0;
            provider->getZoneSizeInfo(id, CffZoneSizeType::ElementCount, size);
            EXPECT_EQ(size, row + 20);
            // The cell id is known to the provider, so this checks that the lookup also looks at
            // the class and does not use the cell's row in the face tables.
            std::vector<std::int32_t> side{99};
            provider->getFaceCellZone0Ids(id, side);
            EXPECT_TRUE(side.empty()) << "cell zone " << id << " answered as a face zone";
            absent.insert(absent.end(), {std::int64_t{id} - 1, std::int64_t{id} + 1});
        }
        for (const std::int64_t wide : absent) {
            // A neighbour may itself be a zone of either class. In "close" the ids 1 to 5 are all
            // taken, so 0 and 6 are left to be asked.
            const bool known = std::count(spread.faceIds.begin(), spread.faceIds.end(), wide) +
                                   std::count(spread.cellIds.begin(), spread.cellIds.end(), wide) >
                               0;
            // The range test has to come before the narrowing below. In "widestRange" it drops
            // -2147483649 and 2147483648, which would otherwise wrap around to ids that exist.
            if (known || wide < INT32_MIN || wide > INT32_MAX) {
                continue;
            }
            const auto id = static_cast<std::int32_t>(wide);
            EXPECT_EQ(nameOf(id), "") << "id " << id;
        }
    }
}

// Side lists of every length around the point where the copy changes its
// way, asked one after another into the same list, as the reader does: each
// answer replaces the last, long after short and short after long.
TEST_F(RoundTripTest, SideListsOfAnyLengthReplaceTheCallersList) {
    CaseDescription d;
    // The order matters as much as the lengths: the lists go from 1 value to none, and from 3 to
    // 1000 and back to 2, so leftovers of a longer answer and a list that is too small are both
    // tried.
    for (const std::size_t length : {std::size_t{40}, std::size_t{1}, std::size_t{0}, std::size_t{16}, std::size_t{17},
                                     std::size_t{3}, std::size_t{1000}, std::size_t{2}}) {
        CaseFaceZone zone;
        // Ids start at 1 and follow the order of the lengths.
        zone.id = static_cast<std::int32_t>(d.faceZones.size()) + 1;
        for (std::size_t k = 0; k < length; ++k) {
            // Descending with repeats: order and duplicates must survive.
            zone.cells0.push_back(static_cast<std::int32_t>((length - k) / 2) + 100);
            // The second side has negative values and the opposite direction, so swapped sides
            // cannot pass. For length 3 the sides are {101, 101, 100} and {-7, -6, -5}.
            zone.cells1.push_back(static_cast<std::int32_t>(k) - 7);
        }
        d.faceZones.push_back(zone);
    }
    zelvor::writeCaseFile(file(), d);
    auto provider = open(file());

    // Declared outside the loop on purpose: fresh lists per zone would start empty and test
    // nothing about replacing.
    std::vector<std::int32_t> side0;
    std::vector<std::int32_t> side1;
    for (const CaseFaceZone& zone : d.faceZones) {
        SCOPED_TRACE("face zone " + std::to_string(zone.id) + " with " + std::to_string(zone.cells0.size()));
        provider->getFaceCellZone0Ids(zone.id, side0);
        EXPECT_EQ(side0, zone.cells0);
        provider->getFaceCellZone1Ids(zone.id, side1);
        EXPECT_EQ(side1, zone.cells1);
    }
}

// A class without zones is a valid answer, so listing returns true with an empty list, while a
// settings block that is not there returns false.
TEST_F(RoundTripTest, EmptyCaseHasNoZonesAndNoBlocks) {
    zelvor::writeCaseFile(file(), CaseDescription{});
    auto provider = open(file());
    std::vector<std::int32_t> ids{1};
    EXPECT_TRUE(provider->listZoneIds(CffZoneClass::Face, ids));
    EXPECT_TRUE(ids.empty());
    ids = {1};
    EXPECT_TRUE(provider->listZoneIds(CffZoneClass::Cell, ids));
    EXPECT_TRUE(ids.empty());
    std::string text = "stale";
    EXPECT_FALSE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "");
}

// Only the id datasets: every optional column reads as empty or 0.
TEST_F(RoundTripTest, ZonesWithoutOptionalDatasetsAnswerEmpty) {
    {
        // Writes dataset by dataset so that the file holds just the two id lists. Parent groups
        // are created before what goes into them, and the writer is closed and out of scope before
        // the file is opened for reading.
        zelvor::RawCaseWriter out(file());
        out.createGroup("/zones");
        out.createGroup("/zones/face");
        out.writeIntegers("/zones/face/id", zelvor::IntegerType::int32(), {2}, std::vector<std::int64_t>{4, 6});
        out.createGroup("/zones/cell");
        out.writeIntegers("/zones/cell/id", zelvor::IntegerType::int32(), {1}, std::vector<std::int64_t>{9});
        out.close();
    }
    auto provider = open(file());
    std::vector<std::int32_t> ids;
    provider->listZoneIds(CffZoneClass::Face, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 6}));
    provider->listZoneIds(CffZoneClass::Cell, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{9}));

    std::int32_t value = -99;
    // Id 6 is in the second row, so the lookup succeeds and a row number is found; the missing
    // column must be noticed before that row is used as an index.
    provider->getFaceZoneInfo(6, CffFaceZoneInfoType::PartnerZone, value);
    EXPECT_EQ(value, 0);
    value = -99;
    provider->getCellZoneInfo(9, CffCellZoneInfoType::Excluded, value);
    EXPECT_EQ(value, 0);
    std::uint64_t size = 99;
    provider->getZoneSizeInfo(9, CffZoneSizeType::ElementCount, size);
    EXPECT_EQ(size, 0u);
    std::string text = "stale";
    provider->getZoneStringInfo(4, CffZoneStringInfoType::Type, text);
    EXPECT_EQ(text, "");
    std::vector<std::int32_t> side{99};
    provider->getFaceCellZone0Ids(4, side);
    EXPECT_TRUE(side.empty());
}

TEST_F(RoundTripTest, MissingZonesGroupMeansNoZones) {
    {
        // The file has a settings group alone. Opening it must still succeed, and the settings
        // must be readable without any zone tables.
        zelvor::RawCaseWriter out(file());
        out.createGroup("/settings");
        out.writeBytes("/settings/Location Model", "text");
        out.close();
    }
    auto provider = open(file());
    std::vector<std::int32_t> ids{1};
    EXPECT_TRUE(provider->listZoneIds(CffZoneClass::Face, ids));
    EXPECT_TRUE(ids.empty());
    std::string text;
    EXPECT_TRUE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
    EXPECT_EQ(text, "text");
}

// A second startReading replaces what the first loaded, also when the second
// file does not open.
TEST_F(RoundTripTest, SecondStartReadingReplacesTheTables) {
    zelvor::writeCaseFile(file("a.h5"), sampleCase());
    CaseDescription other;
    // One face zone with default values besides its id, no cell zones and no settings, so whatever
    // else is answered after the switch would be left over from the first file.
    other.faceZones.resize(1);
    other.faceZones[0].id = 40;
    zelvor::writeCaseFile(file("b.h5"), other);

    auto provider = open(file("a.h5"));
    ASSERT_TRUE(provider->startReading(file("b.h5"), zelvor::CffDataClass::Case));
    std::vector<std::int32_t> ids;
    provider->listZoneIds(CffZoneClass::Face, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{40}));
    provider->listZoneIds(CffZoneClass::Cell, ids);
    EXPECT_TRUE(ids.empty());
    std::string text = "stale";
    // The first file has a block of this name, so finding it here would mean that the provider
    // still reads from that file.
    EXPECT_FALSE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));

    // The failed start must drop the second file's tables too: the face list is expected empty,
    // not {40}.
    EXPECT_FALSE(provider->startReading(file("missing.h5"), zelvor::CffDataClass::Case));
    provider->listZoneIds(CffZoneClass::Face, ids);
    EXPECT_TRUE(ids.empty());
}

}  // namespace
