/*
 * Runs cff-model's entry function on small case files and compares exit status, standard output
 * and standard error with what a user should see. Most tests take the case from smallCase, write
 * it through the fixture (some after spoiling one part) and pass its path to cffModel, which adds
 * the plug-in. The command line tests call cffmodel::run directly, so that the arguments are
 * exactly the ones listed. Three statuses run through the tests: 0 when the files were read or
 * merely skipped, 1 when a file or the plug-in failed, 2 when the arguments themselves are
 * refused. Expected texts depend on the numbers in smallCase, so a change there must be carried
 * into them.
 */
#include "tools/cff-model/run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "CaseFilesFixture.h"
#include "cfflib/writer/writeCaseFile.h"
#include "runTool.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

// Puts the plug-in option in front of the test's own arguments, so a test lists only the form and
// the files. The list is taken by value, so the caller's copy stays as it was.
cfftest::ToolRun cffModel(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", CFF_PLUGIN_PATH});
    return cfftest::runTool(cffmodel::run, args);
}

// One face zone with a cell zone on each side, one boundary face zone with a
// partner that the thread records call periodic, settings that mark zone 7.
zelvor::CaseDescription smallCase() {
    zelvor::CaseDescription d;
    // The sixth info entry comes out as the value column (4 for zone 3) and the fifth as the
    // partner (6 for zone 5). Zone 5 has no cells on side 1, which makes it the boundary. The id 6
    // belongs to no zone here, and the DOT test relies on that.
    d.faceZones = {
        {.id = 3,
         .name = "mid",
         .type = "interior",
         .info = {0, 0, 0, 0, 0, 4},
         .size = {0, 0, 0, 10},
         .cells0 = {1},
         .cells1 = {2}},
        {.id = 5,
         .name = "side",
         .type = "wall",
         .info = {0, 0, 0, 0, 6, 0},
         .size = {0, 0, 0, 3},
         .cells0 = {2},
         .cells1 = {}},
    };
    // The 40 of zone 1 is the largest last size entry of the four zones (10, 3, 40, 25), and is
    // what the report gives as the largest zone size.
    d.cellZones = {
        {.id = 1, .name = "a", .type = "fluid", .size = {0, 0, 0, 40}},
        {.id = 2, .name = "b", .type = "fluid", .size = {0, 0, 0, 25}},
    };
    // The first block makes partner 6 periodic and the second marks zone 7. The third needs its
    // explicit length of 8: built from the bare literal, the string would end at the NUL after
    // "loc", and the byte-for-byte test would no longer cover the NUL, the \xFF or the newline.
    d.settings = {{"Thread Variables", "(39 (6 periodic twin 1))"},
                  {"Tavorin Variables", "(69 (x (1 2 7)))"},
                  {"Location Model", std::string("loc\0al\xFF\n", 8)}};
    return d;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own beside the
// temporary folder and the file writers they inherit.
class CffModelRun : public cfftest::CaseFilesFixture {};

TEST_F(CffModelRun, TextReportOfACase) {
    const auto file = writeCase("small.h5", smallCase());
    const auto run = cffModel({file});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The whole report is compared, so column widths and alignment count too: numbers stand to the
    // right, names to the left, and an empty side is printed as "-".
    EXPECT_EQ(run.out, "case file " + file +
                           "\n"
                           "face zones\n"
                           "  id  name  type      value\n"
                           "   3  mid   interior      4\n"
                           "   5  side  wall          0\n"
                           "cell zones\n"
                           "  id  name  type\n"
                           "   1  a     fluid\n"
                           "   2  b     fluid\n"
                           "links\n"
                           "  face zone  name  side 0  side 1\n"
                           "          3  mid   1       2\n"
                           "          5  side  2       -\n"
                           "pairs\n"
                           "  face zone  partner  periodic\n"
                           "          5        6  yes\n"
                           "largest zone size: 40\n"
                           "marked zones: 7\n");
}

TEST_F(CffModelRun, JsonIsOneDocumentForAllFiles) {
    const auto first = writeCase("one.h5", smallCase());
    const auto second = writeCase("two.h5", zelvor::CaseDescription{});
    const auto run = cffModel({"--json", first, second});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto document = json::parse(run.out);
    ASSERT_EQ(document["files"].size(), 2U);
    EXPECT_EQ(document["files"][0]["file"], first);
    EXPECT_EQ(document["files"][0]["pairs"], json::parse(R"([{"face_zone": 5, "partner": 6, "periodic": true}])"));
    EXPECT_EQ(document["files"][0]["marked_zones"], json::parse("[7]"));
    // A case with no zones still has every key, with -1 as the largest size because there is no
    // zone to take it from. The path is pasted into the JSON text unescaped, so it must hold no
    // quote or backslash.
    EXPECT_EQ(document["files"][1], json::parse(R"({"file": ")" + second + R"(", "zones": [], "links": [],
               "pairs": [], "max_zone_size": -1, "marked_zones": []})"));
}

TEST_F(CffModelRun, DotGraphOfACase) {
    const auto run = cffModel({"--dot", writeCase("small.h5", smallCase())});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("digraph \"")) << run.out;
    // Zone 3 has cells on both sides, so it is an edge between the two cell nodes. The doubled
    // backslash stands for DOT's own two-character \n, not for a real line break.
    EXPECT_NE(run.out.find("\"0 cell 1\" -> \"0 cell 2\" [label=\"mid\\ninterior (3)\"];"), std::string::npos)
        << run.out;
    // Zone 5 has only one side, so it gets a node of its own for the edge to end at.
    EXPECT_NE(run.out.find("\"0 cell 2\" -> \"0 face 5\";"), std::string::npos) << run.out;
    // The partner 6 is no zone of the file: no node is made up for it.
    EXPECT_EQ(run.out.find("face 6"), std::string::npos) << run.out;
}

TEST_F(CffModelRun, SettingsAreCopiedByteForByte) {
    const auto run = cffModel({"--settings", writeCase("small.h5", smallCase())});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Compared as a string of 8 bytes; against a plain literal the comparison would stop at the
    // NUL.
    EXPECT_EQ(run.out, std::string("loc\0al\xFF\n", 8));
}

// A missing block is not a failure: the output is empty, with status 0 and no message.
TEST_F(CffModelRun, SettingsOfACaseWithoutTheBlockAreEmpty) {
    const auto run = cffModel({"--settings", writeCase("bare.h5", zelvor::CaseDescription{})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(CffModelRun, NamesThatAreNotUtf8) {
    auto d = smallCase();
    d.cellZones[0].name = "bad\xFF\"name\\";
    // \xC3 opens a two-byte UTF-8 sequence that never ends, a different fault from \xFF, which
    // can't occur in UTF-8 at all.
    d.faceZones[0].type = "x\xC3";
    const auto file = writeCase("bytes.h5", d);

    const auto asJson = cffModel({"--json", file});
    ASSERT_EQ(asJson.status, 0);
    const auto document = json::parse(asJson.out);
    // JSON must be valid UTF-8, so the bad byte becomes U+FFFD (EF BF BD). Zones are listed with
    // the face zones first, so index 2 is the first cell zone, after two face zones.
    EXPECT_EQ(document["files"][0]["zones"][2]["name"], "bad\xEF\xBF\xBD\"name\\");
    EXPECT_EQ(document["files"][0]["zones"][0]["type"], "x\xEF\xBF\xBD");

    const auto asDot = cffModel({"--dot", file});
    ASSERT_EQ(asDot.status, 0);
    // Two escapes are stacked here: bytes are first made readable, then the result is quoted for
    // DOT. The name's last backslash goes from one to two to four, and \xFF, readable with one
    // backslash, ends with two. The \n after the name is the label's line break.
    EXPECT_NE(asDot.out.find("label=\"bad\\\\xFF\\\"name\\\\\\\\\\nfluid (1)\""), std::string::npos) << asDot.out;
}

TEST_F(CffModelRun, EachBrokenFileGivesOneLineNamingIt) {
    const std::string missing = dir_.file("missing.h5");
    const std::string notHdf5 = writeText("text.h5", "this is not an HDF5 file\n");
    const std::string fifo = dir_.file("pipe.h5");
    // Nobody writes to this FIFO, so a plain open for reading would block: the file type has to be
    // found out before opening, or the test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string layout = writeLayoutError("layout.h5");
    auto badSettings = smallCase();
    badSettings.settings = {{"Tavorin Variables", "69 ((1 2 abc)"}};
    const std::string scans = writeCase("scans.h5", badSettings);
    auto hugeId = smallCase();
    // 2147483648 is one more than the largest signed 32-bit value, so it is a proper number that
    // still does not fit.
    hugeId.settings = {{"Tavorin Variables", "(mesh/dual-cell-zones ((a 3 2147483648)))"}};
    const std::string range = writeCase("range.h5", hugeId);

    const std::string settingsProblem = ": cannot read the \"Tavorin Variables\" settings: a zone id there ";
    const struct {
        const char* name;
        std::string file;
        std::string line;  // the message after "cff-model: ", or its start when prefixOnly
        const char* kind;
        bool prefixOnly;
    } cases[] = {
        {"missing", missing, missing + ": cannot open it: No such file or directory", "not-found", false},
        {"directory", dir_.path().string(),
         dir_.path().string() + ": is a directory, not a case file (-r reads the *.h5 files below it)", "not-regular",
         false},
        {"fifo", fifo, fifo + ": not a regular file (a FIFO)", "not-regular", false},
        {"not HDF5", notHdf5, notHdf5 + ": not an HDF5 file (HDF5 cannot open it)", "not-hdf5", false},
        {"layout error", layout, layout + ": /zones/face/id: ", "format", true},
        {"settings scan", scans, scans + settingsProblem + "is not a number", "settings", false},
        {"id out of range", range,
         range + settingsProblem + "does not fit a signed 32-bit integer (-2147483648 to 2147483647)", "settings",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each broken file goes through the forms one at a time, since the line on standard error
        // must be the same in all of them while standard output differs.
        for (const std::vector<std::string>& form : {std::vector<std::string>{"--json"},
                                                     {"--dot"},
                                                     {"--settings"},
                                                     {},
                                                     {"--summary"},
                                                     {"--summary", "--json"},
                                                     {"--description"}}) {
            SCOPED_TRACE(testing::PrintToString(form));
            const bool scanError = std::string(c.kind) == "settings";
            // Only a build runs the settings scans.
            if (scanError &&
                (form == std::vector<std::string>{"--settings"} || form == std::vector<std::string>{"--description"})) {
                // With these two forms the file would be read without the error the table expects.
                continue;
            }
            auto args = form;
            args.push_back(c.file);
            const auto run = cffModel(args);
            EXPECT_EQ(run.status, 1);
            ASSERT_TRUE(run.err.starts_with("cff-model: ")) << run.err;
            // Cuts off "cff-model: ", which is 11 characters, and the final newline, 12 in all.
            // The assertion before it ensures the prefix is there to cut.
            const std::string message = run.err.substr(11, run.err.size() - 12);
            if (c.prefixOnly) {
                // Only the path and the place in the file are fixed here; the wording after them
                // is left open.
                EXPECT_TRUE(message.starts_with(c.line)) << run.err;
            } else {
                EXPECT_EQ(message, c.line);
            }
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            // Tested before the other forms so that --summary with --json counts as JSON; the
            // comparison below matches --summary alone.
            if (std::find(form.begin(), form.end(), "--json") != form.end()) {
                // The document keeps the file's place, with the same message.
                const auto entry = json::parse(run.out)["files"];
                ASSERT_EQ(entry.size(), 1U);
                // The entire entry is compared, so a failed file must not carry zones, links or
                // other keys beside the error.
                EXPECT_EQ(entry[0], (json{{"file", c.file}, {"error", {{"kind", c.kind}, {"message", message}}}}));
            } else if (form == std::vector<std::string>{"--summary"}) {
                EXPECT_EQ(run.out, c.file + ": error (" + c.kind + ")\n");
            } else if (form == std::vector<std::string>{"--dot"}) {
                // A graph may still be printed, but with no cluster for the failed file.
                EXPECT_EQ(run.out.find("subgraph"), std::string::npos) << run.out;
            } else {
                EXPECT_EQ(run.out, "");
            }
        }
    }
}

TEST_F(CffModelRun, OtherNamesAreReadWhenHdf5AndSkippedWithAWarningOtherwise) {
    const std::string renamed = writeCase("case.hdf5", smallCase());
    const std::string notes = writeText("notes.txt", "not a case\n");
    const std::string good = writeCase("good.h5", smallCase());

    const auto text = cffModel({"--summary", renamed, notes, good});
    // A skipped file leaves the status at 0, whereas text in a file named *.h5 is an error with
    // status 1: the name decides which of the two it is.
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "cff-model: warning: " + notes +
                            ": skipped: the name does not end in \".h5\" and it is not an HDF5 file\n");
    EXPECT_TRUE(text.out.starts_with(renamed + ": 2 face zones")) << text.out;
    // The three summary lines must follow one another in the order of the arguments, the skipped
    // file holding its place.
    EXPECT_NE(text.out.find("\n" + notes + ": skipped (not-hdf5)\n" + good + ": 2 face zones"), std::string::npos)
        << text.out;

    const auto asJson = cffModel({"--json", renamed, notes, good});
    EXPECT_EQ(asJson.status, 0);
    const auto files = json::parse(asJson.out)["files"];
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0]["zones"].size(), 4U);
    // In JSON a skipped file looks like a failed one; only the status of the run tells them apart.
    EXPECT_EQ(files[1]["error"]["kind"], "not-hdf5");
    EXPECT_EQ(files[2]["file"], good);
}

TEST_F(CffModelRun, AMessageStaysOneLineWhateverTheFileName) {
    const std::string odd = dir_.file("two\nlines.h5");
    const auto run = cffModel({odd});
    EXPECT_EQ(run.status, 1);
    // The expected name holds the four characters \x0A where the real one has a newline, which
    // would otherwise split the message in two.
    EXPECT_EQ(run.err, "cff-model: " + dir_.file("two\\x0Alines.h5") + ": cannot open it: No such file or directory\n");
}

TEST_F(CffModelRun, AFailedFileDoesNotStopTheOthers) {
    const auto good = writeCase("good.h5", smallCase());
    const auto missing = dir_.file("gone.h5");
    const auto alsoGood = writeCase("also.h5", smallCase());

    const auto text = cffModel({good, missing, alsoGood});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "cff-model: " + missing + ": cannot open it: No such file or directory\n");
    EXPECT_NE(text.out.find("case file " + good + "\n"), std::string::npos);
    // The leading newline demands that the second report starts on a line of its own, after the
    // failed file between them.
    EXPECT_NE(text.out.find("\ncase file " + alsoGood + "\n"), std::string::npos);

    const auto asJson = cffModel({"--json", good, missing, alsoGood});
    EXPECT_EQ(asJson.status, 1);
    const auto document = json::parse(asJson.out);
    ASSERT_EQ(document["files"].size(), 3U);
    EXPECT_EQ(document["files"][0]["file"], good);
    EXPECT_EQ(document["files"][1]["file"], missing);
    EXPECT_EQ(document["files"][1]["error"]["kind"], "not-found");
    EXPECT_EQ(document["files"][2]["file"], alsoGood);
}

TEST(CffModelCommandLine, UsageErrorsExitWithTwo) {
    // Covers missing files or option values, forms that exclude each other, more than one file for
    // --description, and job counts that are negative, not numeric or too large. The files need
    // not exist: a missing one would give status 1, so 2 shows that the arguments were refused.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--json"},
        {"--no-such-option", "a.h5"},
        {"--json", "--dot", "a.h5"},
        {"--dot", "--settings", "a.h5"},
        {"--plugin"},
        {"--summary", "--dot", "a.h5"},
        {"--description", "a.h5", "b.h5"},
        {"--description", "--json", "a.h5"},
        {"--jobs", "-1", "a.h5"},
        {"-j", "two", "a.h5"},
        {"--jobs", "1025", "a.h5"},
        {"--files-from"},
        {"-0", "a.h5"},
        {"--recursive"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The helper is avoided because it would turn the empty list into a --plugin option with a
        // value, which is another case.
        const auto run = cfftest::runTool(cffmodel::run, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("cff-model: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(CffModelCommandLine, HelpAndVersionExitWithZero) {
    const auto help = cfftest::runTool(cffmodel::run, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--plugin", "--memory-limit", "-j,--jobs", "--files-from", "-0,--null", "-r,--recursive"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " is missing from " << help.out;
    }
    EXPECT_EQ(help.err, "");
    const auto version = cfftest::runTool(cffmodel::run, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("cff-model ")) << version.out;
}

TEST(CffModelCommandLine, APluginThatCannotBeLoadedFailsTheCall) {
    cfftest::TempDir dir;
    const auto run = cfftest::runTool(cffmodel::run, {"--plugin", dir.file("none.so"), dir.file("a.h5")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("cff-model: ")) << run.err;
    // The case file does not exist either, yet the single line is about the plug-in: its failure
    // is reported in place of the file's.
    EXPECT_NE(run.err.find(dir.file("none.so")), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    // One message for the plug-in, and still an entry for every file.
    const auto asJson = cfftest::runTool(cffmodel::run, {"--plugin", dir.file("none.so"), "--json", "a.h5", "b.h5"});
    EXPECT_EQ(asJson.status, 1);
    EXPECT_EQ(std::count(asJson.err.begin(), asJson.err.end(), '\n'), 1) << asJson.err;
    const auto files = json::parse(asJson.out)["files"];
    ASSERT_EQ(files.size(), 2U);
    // The second entry is checked because it would be missing if the run gave up after the first
    // file.
    EXPECT_EQ(files[1]["file"], "b.h5");
    EXPECT_EQ(files[1]["error"]["kind"], "plugin");

    // A description needs the CFF library only.
    const std::string file = dir.file("c.h5");
    zelvor::writeCaseFile(file, smallCase());
    const auto described = cfftest::runTool(cffmodel::run, {"--plugin", dir.file("none.so"), "--description", file});
    // The same missing plug-in that failed the runs above does no harm here, and the content is
    // checked to show that the file was really read.
    EXPECT_EQ(described.status, 0) << described.err;
    EXPECT_EQ(json::parse(described.out)["cell_zones"][1]["name"], "b");
}

}  // namespace
