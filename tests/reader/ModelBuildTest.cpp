/*
 * Checks what the reader tells a sink when it builds a model from a case file. A test describes a
 * case with the builder helpers, runs a build on it and compares the text of the sink's calls with
 * the expected list, either in full or filtered by a call prefix. Full comparisons also fix the
 * order: face zones, cell zones, then links and pairs face by face, the largest size and finally
 * the marked zones. Zone names, types and the periodic flag depend on the catalogue, which is the
 * text stored under kThreadVariables, while marked zones come from the text under
 * kTavorinVariables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "tests/reader/BuildFixture.h"
#include "tests/support/CaseBuilders.h"

namespace cfftest {
namespace {

using zelvor::CaseDescription;
using Calls = std::vector<std::string>;

using ModelBuild = BuildFixture;

// Uses one case for the whole sequence. The third argument of addZone is 1 for faces and 2 for
// cells, and the last is the face's value or -1 for a cell.
TEST_F(ModelBuild, ReportsZonesLinksPairsSizeAndMarkedZonesInOrder) {
    // Face 8 has no name or type of its own and takes both from the catalogue. The two faces name
    // each other as partner, yet one pair results, because a face reports its partner only when
    // the partner's id is larger: 8 > 3 counts for face 3, 3 < 8 does not for face 8. Zone 6 is
    // marked in both parts of the second text and still appears once.
    const CaseDescription description =
        caseOf({Face(3, "inlet", "velocity-inlet").value(7).size(7).side0({5}).partner(8),
                Face(8).value(-4).size(2).side0({5}).side1({6}).partner(3)},
               {Cell(5, "fluid", "fluid").size(12).elementType(9), Cell(6, "solid", "solid").size(3)},
               {{kThreadVariables, "(39 (8 periodic shadow 1)"},
                {kTavorinVariables, "69 (x (1 2 6)) (mesh/dual-cell-zones ((d 6 5)))"}});
    // The pair of face 3 comes before the links of face 8, so links and pairs are interleaved per
    // face and not sent as two separate blocks.
    EXPECT_EQ(build(description), (Calls{
                                      "addZone(3, inlet, 1, velocity-inlet, 7)",
                                      "addZone(8, shadow, 1, periodic, -4)",
                                      "addZone(5, fluid, 2, fluid, -1)",
                                      "addZone(6, solid, 2, solid, -1)",
                                      "addFaceCellLink(5, 3, 0)",
                                      "addZonePair(8, 3, true)",
                                      "addFaceCellLink(5, 8, 0)",
                                      "addFaceCellLink(6, 8, 1)",
                                      "setMaxZoneSize(12)",
                                      "addMarkedZone(5)",
                                      "addMarkedZone(6)",
                                  }));
}

// A zone is excluded when its flag is above zero; 0 and -1 both keep it. Exclusion suppresses
// addZone and the size, but not the connections, so a sink must accept ids it was not given as
// zones.
TEST_F(ModelBuild, ExcludedZonesAreNotReportedButTheirLinksAndPairsAre) {
    // Zones 1 and 4 are left out, so their sizes 100 and 50 are ignored and the largest of 3, 5
    // and 4 is reported. The link between 4 and 1 and the pair of 1 and 2 still go out.
    const CaseDescription description =
        caseOf({Face(1, "gone", "wall").excluded(1).size(100).side0({4}).partner(2),
                Face(2, "zero", "wall").excluded(0).size(3), Face(3, "negative", "wall").excluded(-1).size(5)},
               {Cell(4, "gone", "fluid").excluded(1).size(50), Cell(5, "kept", "fluid").excluded(0).size(4)});
    EXPECT_EQ(build(description), (Calls{
                                      "addZone(2, zero, 1, wall, 0)",
                                      "addZone(3, negative, 1, wall, 0)",
                                      "addZone(5, kept, 2, fluid, -1)",
                                      "addFaceCellLink(4, 1, 0)",
                                      "addZonePair(2, 1, false)",
                                      "setMaxZoneSize(5)",
                                  }));
}

// With no zone to measure, the size is -1. The marked zone is reported straight from the text,
// although the case contains no zone 4.
TEST_F(ModelBuild, EmptyCaseReportsOnlyTheSizeAndMarkedZones) {
    EXPECT_EQ(build(settingsOnly({{kTavorinVariables, "(mesh/dual-cell-zones ((g 4)))"}})),
              (Calls{"setMaxZoneSize(-1)", "addMarkedZone(4)"}));
}

// Sizes are 64-bit in the case but 32-bit for the sink, so the maximum has to be limited to
// 2147483647 and not cut down to its low bits.
TEST_F(ModelBuild, LargestSizeCountsReportedZonesWithinTheSinksRange) {
    // Cut to 32 bits this becomes 5, which would lose against the cell's 12 in the case below and
    // go unnoticed as an overflow.
    constexpr std::uint64_t kAbove32Bits = 4294967301ULL;  // 2^32 + 5
    // Cut to a signed 32-bit value this turns negative and would lose against the face's 10.
    // UINT64_MAX would likewise become -1, the result for a case without reported zones.
    constexpr std::uint64_t kJustAboveInt32 = 2147483648ULL;
    const struct {
        const char* name;
        std::vector<zelvor::CaseFaceZone> faces;
        std::vector<zelvor::CaseCellZone> cells;
        const char* expected;
    } cases[] = {
        {"faceAndCell", {Face(1).size(7)}, {Cell(2).size(12)}, "setMaxZoneSize(12)"},
        {"faceLarger", {Face(1).size(12)}, {Cell(2).size(7)}, "setMaxZoneSize(12)"},
        {"excludedDoNotCount",
         {Face(1).size(7), Face(3).excluded(1).size(90)},
         {Cell(2).excluded(2).size(99)},
         "setMaxZoneSize(7)"},
        {"allExcluded", {Face(1).excluded(1).size(7)}, {Cell(2).excluded(1).size(12)}, "setMaxZoneSize(-1)"},
        {"zeroSize", {Face(1)}, {}, "setMaxZoneSize(0)"},
        {"largestInt32", {}, {Cell(2).size(2147483647)}, "setMaxZoneSize(2147483647)"},
        {"above32Bits", {Face(1).size(kAbove32Bits)}, {Cell(2).size(12)}, "setMaxZoneSize(2147483647)"},
        {"justAboveInt32", {Face(1).size(10)}, {Cell(2).size(kJustAboveInt32)}, "setMaxZoneSize(2147483647)"},
        {"largestUnsigned", {Face(1).size(UINT64_MAX)}, {}, "setMaxZoneSize(2147483647)"},
    };
    // The comparison takes a list with one entry, so a second setMaxZoneSize call would fail as
    // well as a wrong value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callsStartingWith(build(caseOf(c.faces, c.cells)), "setMaxZoneSize("), Calls{c.expected});
    }
}

// The flag is true when the partner's catalogue record has exactly the type "periodic". Case and
// length matter, a missing record or type gives false, and the record of the reporting face itself
// has no influence.
TEST_F(ModelBuild, PartnerPairsAreReportedOnceWithTheCataloguesPeriodicFlag) {
    // Face 3 is the one with a partner, so partners 42 and 8 give a pair, while 2, 3, 0 and -5 are
    // not above 3 and give none. Partner 42 shows that neither the pair nor its flag needs the
    // partner to exist in the file.
    const struct {
        const char* name;
        std::int32_t partner;
        std::string threadVariables;
        Calls pairs;
    } cases[] = {
        {"periodic", 8, "(39 (8 periodic p)", {"addZonePair(8, 3, true)"}},
        {"capitalised", 8, "(39 (8 Periodic p)", {"addZonePair(8, 3, false)"}},
        {"longer", 8, "(39 (8 periodic1 p)", {"addZonePair(8, 3, false)"}},
        {"noEntry", 8, "(39 (9 periodic p)", {"addZonePair(8, 3, false)"}},
        {"entryWithoutType", 8, "(39 (8)", {"addZonePair(8, 3, false)"}},
        // Zone 8's own type in the file is "periodic"; only the catalogue counts.
        {"catalogueSaysWall", 8, "(39 (8 wall p)", {"addZonePair(8, 3, false)"}},
        {"ownTypeIrrelevant", 8, "(39 (3 periodic me)", {"addZonePair(8, 3, false)"}},
        {"partnerNotInFile", 42, "(39 (42 periodic p)", {"addZonePair(42, 3, true)"}},
        {"partnerSmaller", 2, "(39 (2 periodic p)", {}},
        {"partnerItself", 3, "(39 (3 periodic p)", {}},
        {"noPartner", 0, "", {}},
        {"negativePartner", -5, "(39 (-5 periodic p)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseDescription description = caseOf({Face(3, "a", "wall").partner(c.partner), Face(8, "b", "periodic")},
                                                   {}, {{kThreadVariables, c.threadVariables}});
        EXPECT_EQ(callsStartingWith(build(description), "addZonePair("), c.pairs);
    }
}

// Side lists pass through without sorting or removing duplicates: {5, 5, 2} gives three links in
// that order, and zone 2 is linked once per side. Cells 5 and 2 do not exist in this case, so
// links are not checked against the cell zones.
TEST_F(ModelBuild, SideListsAreReportedAsListed) {
    const CaseDescription description =
        caseOf({Face(3, "a", "wall").side0({5, 5, 2}).side1({2}), Face(4, "b", "wall").partner(9)});
    EXPECT_EQ(build(description), (Calls{
                                      "addZone(3, a, 1, wall, 0)",
                                      "addZone(4, b, 1, wall, 0)",
                                      "addFaceCellLink(5, 3, 0)",
                                      "addFaceCellLink(5, 3, 0)",
                                      "addFaceCellLink(2, 3, 0)",
                                      "addFaceCellLink(2, 3, 1)",
                                      "addZonePair(9, 4, false)",
                                      "setMaxZoneSize(0)",
                                  }));
}

// The catalogue fills name and type separately and does not override what the file provides. Faces
// and cells share the same records.
TEST_F(ModelBuild, EmptyNamesAndTypesComeFromTheCatalogue) {
    // Face 1 keeps "x" and gains "wall", face 2 keeps both of its own, and cell 3 takes both from
    // its record. The record for 5 has no name and cell 4 has no record, so those fields stay
    // empty.
    const CaseDescription description =
        caseOf({Face(1, "x", ""), Face(2, "a", "b"), Face(5, "", "t")}, {Cell(3), Cell(4)},
               {{kThreadVariables, "(39 (1 wall y)(39 (2 solid z)(39 (3 interior w)(39 (5 wall)"}});
    EXPECT_EQ(callsStartingWith(build(description), "addZone("), (Calls{
                                                                     "addZone(1, x, 1, wall, 0)",
                                                                     "addZone(2, a, 1, b, 0)",
                                                                     "addZone(5, , 1, t, 0)",
                                                                     "addZone(3, w, 2, interior, -1)",
                                                                     "addZone(4, , 2, , -1)",
                                                                 }));
}

// A lookup that only moved forward from its last hit would fail here: after 9 comes 2, after 8
// comes 1, and after 20, which lies past the last record 15, cell 4 falls in the gap between 3 and
// 7 and cell 3 must still be found.
TEST_F(ModelBuild, CatalogueNamesFollowZonesInAnyOrder) {
    // Zone lists usually ascend; these jump back, skip ahead, and ask for ids
    // before, between and after the catalogue's entries.
    const CaseDescription description =
        caseOf({Face(9), Face(2), Face(7), Face(8), Face(1), Face(20)}, {Cell(4), Cell(3), Cell(11)},
               {{kThreadVariables,
                 "(39 (2 t2 n2)(39 (3 t3 n3)(39 (7 t7 n7)(39 (8 t8 n8)(39 (9 t9 n9)(39 (11 t11 n11)"
                 "(39 (15 t15 n15)"}});
    EXPECT_EQ(callsStartingWith(build(description), "addZone("), (Calls{
                                                                     "addZone(9, n9, 1, t9, 0)",
                                                                     "addZone(2, n2, 1, t2, 0)",
                                                                     "addZone(7, n7, 1, t7, 0)",
                                                                     "addZone(8, n8, 1, t8, 0)",
                                                                     "addZone(1, , 1, , 0)",
                                                                     "addZone(20, , 1, , 0)",
                                                                     "addZone(4, , 2, , -1)",
                                                                     "addZone(3, n3, 2, t3, -1)",
                                                                     "addZone(11, n11, 2, t11, -1)",
                                                                 }));
}

// The records sit under a literal key that the reader does not take as the catalogue. Face 3
// therefore gets no type and face 8 no name. Face 8's own type "periodic" does not set the pair
// flag either.
TEST_F(ModelBuild, WithoutThreadVariablesTheProviderAloneNamesZones) {
    const CaseDescription description = caseOf({Face(3, "a", "").partner(8), Face(8, "", "periodic")}, {},
                                               {{"thread variables", "(39 (3 wall named)(39 (8 periodic p)"}});
    EXPECT_EQ(build(description), (Calls{
                                      "addZone(3, a, 1, , 0)",
                                      "addZone(8, , 1, periodic, 0)",
                                      "addZonePair(8, 3, false)",
                                      "setMaxZoneSize(0)",
                                  }));
}

// Ids from both parts of the text are merged before reporting: 40 occurs in each and 9 twice in
// one group, yet the sink sees 2, 9, 40.
TEST_F(ModelBuild, MarkedZonesAreReportedAscendingAndOnce) {
    const CaseDescription description =
        settingsOnly({{kTavorinVariables, "69 (r (a b 40)) (mesh/dual-cell-zones ((g 9 2 9) (h 40)))"}});
    EXPECT_EQ(build(description),
              (Calls{"setMaxZoneSize(-1)", "addMarkedZone(2)", "addMarkedZone(9)", "addMarkedZone(40)"}));
}

// Bad ids in the catalogue are tolerated, unlike bad ids in the marked zone text, which raise an
// exception. The records for 0 and 2147483647, the two ends of the non-negative range, must still
// be found beside the unreadable ones.
TEST_F(ModelBuild, RecordsWithUnreadableIdsDoNotSpoilTheCatalogue) {
    const CaseDescription description =
        caseOf({Face(0).partner(2147483647), Face(2147483647)}, {},
               {{kThreadVariables,
                 "(39 (0 wall zero)(39 (2147483647 periodic top)(39 (abc x y)(39 (99999999999 a b)(39 ( )"}});
    EXPECT_EQ(build(description), (Calls{
                                      "addZone(0, zero, 1, wall, 0)",
                                      "addZone(2147483647, top, 1, periodic, 0)",
                                      "addZonePair(2147483647, 0, true)",
                                      "setMaxZoneSize(0)",
                                  }));
}

// Marked ids are collected completely before the first is reported: 3 is readable but the x after
// it raises, so not even addMarkedZone(3) reaches the sink. Zones and size have gone out by then
// and are not taken back.
TEST_F(ModelBuild, AScanThatRaisesStopsBeforeTheMarkedZones) {
    const std::string path = write(caseOf({Face(3, "a", "wall").size(4)}, {},
                                          {{kTavorinVariables, "69 (r (a b 40)) (mesh/dual-cell-zones ((g 3 x)))"}}));
    gtm::host::RecordingSink sink;
    // Starting from 99 shows that buildModel sets the status itself, even when it leaves through
    // an exception.
    std::int32_t status = 99;
    try {
        reader_.buildModel(path, sink, status);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sink.calls(), (Calls{"addZone(3, a, 1, wall, 0)", "setMaxZoneSize(4)"}));
}

// A missing file, a file that is not HDF5 and a directory are ordinary failures: the result is
// false, without an exception or a sink call.
TEST_F(ModelBuild, UnreadableFilesGiveFalseAndReportNothing) {
    const std::string notHdf5 = dir_.file("text.h5");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before the reader opens it.
    std::ofstream(notHdf5) << "(39 (1 wall a)\n";
    for (const std::string& path : {dir_.file("missing.h5"), notHdf5, dir_.path().string()}) {
        SCOPED_TRACE(path);
        gtm::host::RecordingSink sink;
        std::int32_t status = 99;
        EXPECT_FALSE(reader_.buildModel(path, sink, status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(sink.calls(), Calls{});
    }
}

// The second case has the same ids but no texts, so leftovers would show up as the name w, the
// type wall, a true pair flag or a marked zone 1. Building the first case again then shows that
// the second left no trace either.
TEST_F(ModelBuild, TheSameReaderBuildsAgainWithNothingCarriedOver) {
    const CaseDescription first = caseOf({Face(3, "a", "").partner(8)}, {},
                                         {{kThreadVariables, "(39 (3 wall w)(39 (8 periodic p)"},
                                          {kTavorinVariables, "(mesh/dual-cell-zones ((g 1)))"}});
    const CaseDescription second = caseOf({Face(3).partner(8)});
    const Calls firstCalls = build(first);
    EXPECT_EQ(build(second), (Calls{"addZone(3, , 1, , 0)", "addZonePair(8, 3, false)", "setMaxZoneSize(0)"}));
    EXPECT_EQ(build(first), firstCalls);
}

}  // namespace
}  // namespace cfftest
