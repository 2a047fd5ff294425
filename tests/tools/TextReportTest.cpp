/*
 * Small hand-built models are rendered to a string and compared with the literal text, so spacing
 * is part of what is tested. The shared sample model and an empty one are compared whole. The
 * other tests search for just the rows they are about and print the full report when the search
 * fails. Together they fix the order of rows, the placeholders for absent data and the way column
 * widths are measured.
 */
#include "tools/cff-model/TextReport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sampleModel.h"

namespace {

// The default file name serves the tests that look only at table rows and not at the heading.
std::string report(const gtm::host::CollectedModel& model, const std::string& file = "case.h5") {
    std::ostringstream out;
    cffmodel::writeTextReport(out, file, model);
    return out.str();
}

TEST(TextReport, PrintsEverySectionAligned) {
    // The sample's six links become five rows, because face zone 6 has cell zone 1 on side 0 and
    // cell zone 2 on side 1. Its pairs are stored as 5, 4 and 9, 6 but print with the smaller id
    // first. Face zone 9 occurs only in a link and a pair, hence "(not reported)", and the cell
    // zone with an empty name shows as "-".
    const std::string expected =
        "case file case.h5\n"
        "face zones\n"
        "  id  name      type            value\n"
        "   3  inlet     velocity-inlet     12\n"
        "   4  side-a    periodic            0\n"
        "   5  side-b    periodic            0\n"
        "   6  junction  interior           -4\n"
        "cell zones\n"
        "  id  name        type\n"
        "   1  fluid-main  fluid\n"
        "   2  -           fluid\n"
        "links\n"
        "  face zone  name            side 0  side 1\n"
        "          3  inlet           1       -\n"
        "          4  side-a          1       -\n"
        "          5  side-b          1       -\n"
        "          6  junction        1       2\n"
        "          9  (not reported)  2       -\n"
        "pairs\n"
        "  face zone  partner  periodic\n"
        "          4        5  yes\n"
        "          6        9  no\n"
        "largest zone size: 1200\n"
        "marked zones: 2 40\n";
    EXPECT_EQ(report(cfftest::sampleModel()), expected);
}

TEST(TextReport, EmptySectionsSayNone) {
    gtm::host::CollectedModel model;
    // A size that is set but holds -1 must also read "none", not "-1".
    model.maxZoneSize = -1;
    const std::string expected =
        "case file empty.h5\n"
        "face zones: none\n"
        "cell zones: none\n"
        "links: none\n"
        "pairs: none\n"
        "largest zone size: none\n"
        "marked zones: none\n";
    EXPECT_EQ(report(model, "empty.h5"), expected);
}

TEST(TextReport, GroupsSeveralCellZonesPerSideInReportOrder) {
    gtm::host::CollectedModel model;
    // A link is cell zone, face zone, side. The repeated 5 stays and 2 is not sorted ahead of it,
    // so side 0 reads "5, 5, 2".
    model.links = {{5, 7, 0}, {5, 7, 0}, {2, 7, 0}, {8, 7, 1}};
    const std::string text = report(model);
    EXPECT_NE(text.find("          7  (not reported)  5, 5, 2  8\n"), std::string::npos) << text;
}

TEST(TextReport, LinksWithOtherSidesGetATableOfTheirOwn) {
    gtm::host::CollectedModel model;
    // Only sides 0 and 1 have a column in the main table. Face zone 8 has no link on either, yet
    // it keeps a row there with two dashes, while its link with side -1 goes to the second table.
    model.links = {{1, 7, 0}, {2, 7, 2}, {3, 8, -1}};
    const std::string text = report(model);
    EXPECT_NE(text.find("links\n"
                        "  face zone  name            side 0  side 1\n"
                        "          7  (not reported)  1       -\n"
                        "          8  (not reported)  -       -\n"
                        "links with other sides\n"
                        "  cell zone  face zone  side\n"
                        "          2          7     2\n"
                        "          3          8    -1\n"),
              std::string::npos)
        << text;
    // The sample uses sides 0 and 1 alone, so the extra heading must not appear at all.
    EXPECT_EQ(report(cfftest::sampleModel()).find("links with other sides"), std::string::npos);
}

TEST(TextReport, NamesWithControlBytesStayOnTheirLine) {
    gtm::host::CollectedModel model;
    // Kind 2 puts the zone in the cell zone table, where the type ends the line, so both the name
    // and the type are checked for escaping.
    model.zones = {{1, "two\nlines", 2, "bad\xFF", -1}};
    const std::string text = report(model);
    EXPECT_NE(text.find("   1  two\\x0Alines  bad\\xFF\n"), std::string::npos) << text;
}

TEST(TextReport, AlignsByDisplayWidthNotBytes) {
    gtm::host::CollectedModel model;
    // Two columns per CJK character, none for a combining mark.
    model.zones = {{1, "K\xC3\xBChler", 2, "solid", -1},
                   {2, "\xE6\xB8\xA9\xE5\xBA\xA6", 2, "fluid", -1},
                   {3, "Ku\xCC\x88hl", 2, "gas", -1},
                   {4, "fluid-x", 2, "fluid", -1}};
    const std::string text = report(model);
    // The widest name, "fluid-x", makes the column 7 wide, and a gap of 2 follows. This name is 7
    // bytes but 6 columns, so it needs 1 + 2 = 3 spaces; counting bytes would give 2.
    EXPECT_NE(text.find("   1  K\xC3\xBChler   solid\n"), std::string::npos) << text;
    // Two characters of 2 columns each take 4, which leaves 3 + 2 = 5 spaces, although the name is
    // 6 bytes long.
    EXPECT_NE(text.find("   2  \xE6\xB8\xA9\xE5\xBA\xA6     fluid\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   3  Ku\xCC\x88hl     gas\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   4  fluid-x  fluid\n"), std::string::npos) << text;
}

}  // namespace
