/*
 * Checks that a case file may be stored in several equivalent forms and still give the same
 * answers. A test overrides single datasets of a TestCaseFile, writes it into the fixture's
 * directory, opens it through a provider and compares what the getters return. Paths that a test
 * leaves unset keep what TestCaseFile writes by itself, so some expected values come from there.
 * The tests that loop over variants rewrite the same case.h5 in each round, after the provider of
 * the round before has gone out of scope.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/expectFormatError.h"
#include "tests/support/TestCaseFile.h"

namespace {

using cfftest::integers;
using cfftest::TestCaseFile;
using zelvor::CffZoneClass;
using zelvor::CffZoneStringInfoType;
using zelvor::IntegerType;
using zelvor::RawCaseWriter;
using zelvor::StorageLayout;

// Adds no members. The base fixture compares object and provider counts in TearDown, so providers
// must be released by the end of a test body.
class AcceptedVariantsTest : public cfftest::CaseFileTest {};

// h5py and other writers pick other integer types than ours; any integer type
// whose values fit the field reads the same.
TEST_F(AcceptedVariantsTest, AnyIntegerTypeWhoseValuesFitReadsTheSame) {
    struct Variant {
        const char* name;
        IntegerType type;
    };
    const Variant variants[] = {
        {"int64", IntegerType::int64()},   {"uint16", IntegerType::uint16()},      {"int8", IntegerType::int8()},
        {"uint64", IntegerType::uint64()}, {"int32 big-endian", {32, true, true}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Rows go with ids by position: the info row ending in 12 is the second and belongs to
        // face 8. The offsets {0, 1, 2} cut cells0 into [0, 1) for face 3, which holds 5, and [1,
        // 2) for face 8, which holds 2. No value exceeds 12, so int8 can hold them all.
        TestCaseFile()
            .set("/zones/face/id", integers(v.type, {2}, {3, 8}))
            .set("/zones/face/info", integers(v.type, {2, 6}, {3, 1, 0, 0, 8, 11, 3, 0, 0, 0, 3, 12}))
            .set("/zones/face/cells0_offsets", integers(v.type, {3}, {0, 1, 2}))
            .set("/zones/face/cells0", integers(v.type, {2}, {5, 2}))
            .set("/zones/cell/id", integers(v.type, {1}, {5}))
            .set("/zones/cell/size", integers(v.type, {1, 4}, {1, 12, 0, 12}))
            .write(file());
        auto provider = open(file());
        std::vector<std::int32_t> ids;
        provider->listZoneIds(CffZoneClass::Face, ids);
        EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 8}));
        std::int32_t value = 0;
        provider->getFaceZoneInfo(3, zelvor::CffFaceZoneInfoType::Excluded, value);
        EXPECT_EQ(value, 1);
        provider->getFaceZoneInfo(8, zelvor::CffFaceZoneInfoType::ReportedValue, value);
        EXPECT_EQ(value, 12);
        std::vector<std::int32_t> side;
        provider->getFaceCellZone0Ids(8, side);
        EXPECT_EQ(side, (std::vector<std::int32_t>{2}));
        std::uint64_t size = 0;
        provider->getZoneSizeInfo(5, zelvor::CffZoneSizeType::ElementCount, size);
        EXPECT_EQ(size, 12u);
    }
}

// The extremes of each field's memory type still fit.
TEST_F(AcceptedVariantsTest, ExtremeValuesOfEachFieldFit) {
    const std::int64_t lowest = INT32_MIN;
    const std::int64_t highest = INT32_MAX;
    TestCaseFile()
        .set("/zones/face/id", integers(IntegerType::int64(), {2}, {lowest, highest}))
        .set("/zones/face/size",
             [](RawCaseWriter& out, const std::string& path) {
                 // UINT64_MAX has no std::int64_t form, so this dataset goes through the unsigned
                 // writer. ElementCount is the fourth column: the row {0, 0, 0, UINT64_MAX}
                 // belongs to the face whose id is INT32_MIN.
                 out.writeUnsignedIntegers(path, IntegerType::uint64(), {2, 4},
                                           std::vector<std::uint64_t>{0, 0, 0, UINT64_MAX, 0, 0, 0, 1});
             })
        .write(file());
    auto provider = open(file());
    std::uint64_t size = 0;
    provider->getZoneSizeInfo(static_cast<std::int32_t>(lowest), zelvor::CffZoneSizeType::ElementCount, size);
    EXPECT_EQ(size, UINT64_MAX);
    std::vector<std::int32_t> side;
    // The side list is not set in this test, so the 5 comes from TestCaseFile's own data; it shows
    // that the second row is still found under the id INT32_MAX.
    provider->getFaceCellZone1Ids(static_cast<std::int32_t>(highest), side);
    EXPECT_EQ(side, (std::vector<std::int32_t>{5}));
}

// Each expectation covers a different form. Reading 5 back covers the compact cell ids. Finding
// face 8 covers the chunked face ids, where it is the second entry, and its 22 from the second
// info row is reached through the link to /data/info.
TEST_F(AcceptedVariantsTest, StorageLayoutsAndSoftLinksInsideTheFile) {
    TestCaseFile()
        .set("/zones/face/id",
             [](RawCaseWriter& out, const std::string& path) {
                 out.writeIntegers(path, IntegerType::int32(), {2}, std::vector<std::int64_t>{3, 8},
                                   StorageLayout::Chunked);
             })
        .set("/zones/cell/id",
             [](RawCaseWriter& out, const std::string& path) {
                 out.writeIntegers(path, IntegerType::int32(), {1}, std::vector<std::int64_t>{5},
                                   StorageLayout::Compact);
             })
        .set("/data", cfftest::group())
        .set("/data/info", integers(IntegerType::int32(), {2, 6}, {0, 0, 0, 0, 8, 21, 0, 0, 0, 0, 3, 22}))
        .set("/zones/face/info",
             [](RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, "/data/info"); })
        .write(file());
    auto provider = open(file());
    std::vector<std::int32_t> ids;
    provider->listZoneIds(CffZoneClass::Cell, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5}));
    std::int32_t value = 0;
    provider->getFaceZoneInfo(8, zelvor::CffFaceZoneInfoType::ReportedValue, value);
    EXPECT_EQ(value, 22);
}

// A lookup follows as many soft links as HDF5 itself does (16) and no more: a
// chain one longer leads nowhere, as a link that leads to itself does.
TEST_F(AcceptedVariantsTest, SoftLinkChainsUpToSixteenLinks) {
    // With links = 16 the loop below makes l1 to l15, and the link at /zones/face/info is the
    // sixteenth; 17 adds l16.
    for (const int links : {16, 17}) {
        SCOPED_TRACE(links);
        TestCaseFile description;
        description.set("/data", cfftest::group())
            .set("/data/info", integers(IntegerType::int32(), {2, 6}, {0, 0, 0, 0, 8, 21, 0, 0, 0, 0, 3, 22}));
        // /zones/face/info -> /data/l1 -> ... -> /data/l<links-1> -> /data/info
        for (int i = 1; i < links; ++i) {
            const std::string next = i + 1 < links ? "/data/l" + std::to_string(i + 1) : "/data/info";
            // next is captured by value because it ends with this loop round, while the lambda
            // runs in write(), after the loop.
            description.set("/data/l" + std::to_string(i),
                            [next](RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, next); });
        }
        description.set("/zones/face/info",
                        [](RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, "/data/l1"); });
        description.write(file());
        if (links == 16) {
            auto provider = open(file());
            std::int32_t value = 0;
            provider->getFaceZoneInfo(8, zelvor::CffFaceZoneInfoType::ReportedValue, value);
            EXPECT_EQ(value, 22);
        } else {
            cfftest::expectFormatError(file(), "/zones/face/info", "expected a dataset, found a soft link to nothing");
        }
    }
}

// One way of storing the two face names: expected[0] is what face 3 must return and expected[1]
// what face 8 must return.
struct StringVariant {
    const char* name;
    TestCaseFile::Write write;
    std::vector<std::string> expected;
};

TEST_F(AcceptedVariantsTest, StringsReadByTheirKindAndPadding) {
    // The h is no hexadecimal digit, so the escape \xBC ends before it. The text has 6 characters
    // but 7 bytes, and umlaut.size() gives the bytes, which is what a fixed-length element is
    // measured in.
    const std::string umlaut = "k\xC3\xBChler";  // UTF-8
    const StringVariant variants[] = {
        {"null-padded",
         [](RawCaseWriter& out, const std::string& path) {
             out.writeFixedStrings(path, {2}, {"in let", ""}, 9, zelvor::StringPadding::NullPad);
         },
         {"in let", ""}},
        {"null-terminated, bytes after the NUL are not text",
         [](RawCaseWriter& out, const std::string& path) {
             // The explicit length 7 keeps the NUL and the bytes behind it; without it the
             // std::string would end at "ab". The elements are 4 bytes wide, so "full" leaves no
             // room for a terminator and must still come back whole.
             out.writeFixedStrings(path, {2}, {std::string("ab\0junk", 7), "full"}, 4, zelvor::StringPadding::NullTerm);
         },
         {"ab", "full"}},
        {"space-padded, inner and leading blanks kept",
         [](RawCaseWriter& out, const std::string& path) {
             out.writeFixedStrings(path, {2}, {" a b", ""}, 8, zelvor::StringPadding::SpacePad);
         },
         {" a b", ""}},
        {"UTF-8 fixed-length",
         [umlaut](RawCaseWriter& out, const std::string& path) {
             out.writeFixedStrings(path, {2}, {umlaut, "x"}, umlaut.size(), zelvor::StringPadding::NullPad,
                                   zelvor::CharacterSet::Utf8);
         },
         {umlaut, "x"}},
        {"variable-length with a null entry",
         [](RawCaseWriter& out, const std::string& path) {
             out.writeVariableStrings(path, {2}, {std::nullopt, std::string("outlet")});
         },
         {"", "outlet"}},
        {"UTF-8 variable-length",
         [umlaut](RawCaseWriter& out, const std::string& path) {
             out.writeVariableStrings(path, {2}, {umlaut, std::string("")}, zelvor::CharacterSet::Utf8);
         },
         {umlaut, ""}},
    };
    for (const StringVariant& v : variants) {
        SCOPED_TRACE(v.name);
        TestCaseFile().set("/zones/face/name", v.write).write(file());
        auto provider = open(file());
        // Preset so that a getter which leaves text untouched for the null entry fails the
        // comparison.
        std::string text = "stale";
        provider->getZoneStringInfo(3, CffZoneStringInfoType::Name, text);
        EXPECT_EQ(text, v.expected[0]);
        provider->getZoneStringInfo(8, CffZoneStringInfoType::Name, text);
        EXPECT_EQ(text, v.expected[1]);
    }
}

}  // namespace
