/*
 * Drives the cff-write-case entry functions with small JSON descriptions and checks the exit
 * status, the printed text and what is left on disk. The usual path is a description written to a
 * temporary folder, a run that names it and an output path, then an exact check of the messages.
 * Where a case should have been written, it is opened again through the CFF provider, so the
 * writer is judged by what a reader gets back. Statuses follow one scheme: 0 for success, even
 * with warnings, 1 for a problem with the input or the output path, 2 for wrong usage.
 */
#include "tools/cff-write-case/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cff/getDataProvider.h"
#include "runTool.h"
#include "tests/support/TempDir.h"

namespace {

// The names in a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, so two listings of an unchanged folder could differ
    // without this sort. The tests compare listings with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so the files one test leaves in dir_ are
// not in the way of the next, although many tests use the same names.
class CffWriteCaseRun : public ::testing::Test {
protected:
    // Every call writes the same case.json and replaces the text of the call before. A test may
    // call it repeatedly, but only once the run that needs the earlier text has finished.
    std::string description(const std::string& text) {
        const std::string path = dir_.file("case.json");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to the tool.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    cfftest::TempDir dir_;
};

TEST_F(CffWriteCaseRun, WritesACaseTheProviderReads) {
    // Keys inside "info" and "size" are numbers written as strings: "5" comes back below as
    // ReportedValue and "3" as ElementCount. Side list cells0 names cell zone 1, which the
    // description defines, so no warning is due and the error text must stay empty.
    const auto json = description(R"json({
      "face_zones": [{"id": 3, "name": "in", "type": "wall", "info": {"5": 9}, "cells0": [1]}],
      "cell_zones": [{"id": 1, "name": "fluid", "size": {"3": 77}}],
      "settings": {"Location Model": ["(a)", "(b)"]}
    })json");
    const std::string out = dir_.file("out.h5");
    const auto run = cfftest::runTool(cffwrite::run, {json, out});
    // A fatal check, because the reads below make no sense without a written file.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(out));
    ASSERT_TRUE(provider->startReading(out, zelvor::CffDataClass::Case));
    std::vector<std::int32_t> ids;
    provider->listZoneIds(zelvor::CffZoneClass::Face, ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{3});
    std::int32_t value = 0;
    provider->getFaceZoneInfo(3, zelvor::CffFaceZoneInfoType::ReportedValue, value);
    EXPECT_EQ(value, 9);
    std::uint64_t size = 0;
    provider->getZoneSizeInfo(1, zelvor::CffZoneSizeType::ElementCount, size);
    EXPECT_EQ(size, 77U);
    std::vector<std::int32_t> side0;
    provider->getFaceCellZone0Ids(3, side0);
    EXPECT_EQ(side0, std::vector<std::int32_t>{1});
    std::string text;
    provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath);
    // An array of strings becomes one text with a newline after each element, the last one
    // included.
    EXPECT_EQ(text, "(a)\n(b)\n");
}

TEST_F(CffWriteCaseRun, ReportsEveryProblemAndWritesNothing) {
    // Three independent mistakes in one description: a number as a name, a repeated id and a
    // missing id. The first face zone still claims id 1 although its name is bad, which is why the
    // second is reported as its duplicate.
    const auto json = description(R"({
      "face_zones": [{"id": 1, "name": 2}, {"id": 1}],
      "cell_zones": [{"name": "x"}]
    })");
    const std::string out = dir_.file("out.h5");
    const auto run = cfftest::runTool(cffwrite::run, {json, out});
    EXPECT_EQ(run.status, 1);
    // The whole text is compared, so the order counts too: face zones before cell zones, and by
    // index within a list.
    EXPECT_EQ(run.err, "cff-write-case: " + json +
                           ": /face_zones/0/name: must be a string or {\"base64\": ...}, not a number\n" +
                           "cff-write-case: " + json +
                           ": /face_zones/1/id: duplicate zone id 1 (first at /face_zones/0/id)\n" +
                           "cff-write-case: " + json + ": /cell_zones/0: missing member \"id\"\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CffWriteCaseRun, SyntaxErrorsAndRepeatedMembers) {
    const std::string out = dir_.file("out.h5");
    const auto broken = cfftest::runTool(cffwrite::run, {description("{\"face_zones\": [}"), out});
    EXPECT_EQ(broken.status, 1);
    // Column 17 is the stray closing brace: the opening brace is column 1, the quoted key fills 2
    // to 13, then come the colon, a space and the bracket at 16. The rest of the parser's wording
    // is left open.
    EXPECT_NE(broken.err.find(": not valid JSON: parse error at line 1, column 17"), std::string::npos) << broken.err;

    // A plain parse into a map would keep just one of the two values silently; here the repetition
    // has to be an error that names the member's path.
    const auto repeated = cfftest::runTool(cffwrite::run, {description(R"({"settings": {"a": "x", "a": "y"}})"), out});
    EXPECT_EQ(repeated.status, 1);
    EXPECT_NE(repeated.err.find(": /settings/a: the member \"a\" occurs more than once in this object\n"),
              std::string::npos)
        << repeated.err;
    // Both runs were given this output path, so one check at the end covers them both.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CffWriteCaseRun, UnknownCellZonesInSideListsAreOnlyWarnedAbout) {
    // Cell zone 8 is defined nowhere. The face zone also has no name or type, and the exact error
    // text below shows that neither omission draws a message.
    const auto json = description(R"({"face_zones": [{"id": 4, "cells1": [8]}]})");
    const std::string out = dir_.file("out.h5");
    const auto run = cfftest::runTool(cffwrite::run, {json, out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "cff-write-case: " + json +
                  ": warning: /face_zones/0/cells1/0: names cell zone 8, which the description does not hold\n");
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(CffWriteCaseRun, RefusesToReplaceAFileUnlessForced) {
    const auto json = description(R"({"cell_zones": [{"id": 1}]})");
    const std::string out = dir_.file("out.h5");
    // Plain text rather than a case, so that the later checks can tell an untouched file from a
    // replaced one.
    std::ofstream(out) << "keep me";

    const auto refused = cfftest::runTool(cffwrite::run, {json, out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "cff-write-case: " + out + ": exists already; pass --force to replace it\n");
    // Existence alone would not do: a file that was truncated and then refused would still be
    // there.
    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    const auto forced = cfftest::runTool(cffwrite::run, {"--force", json, out});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The old text could not be opened as a case, so a successful start shows that the forced run
    // really replaced it.
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(out));
    EXPECT_TRUE(provider->startReading(out, zelvor::CffDataClass::Case));
}

TEST_F(CffWriteCaseRun, MissingDescriptionAndUsageErrors) {
    const auto missing = cfftest::runTool(cffwrite::run, {dir_.file("none.json"), dir_.file("out.h5")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "cff-write-case: " + dir_.file("none.json") +
                               ": cannot open the description: No such file or directory\n");

    // No operands, too few, too many, and a misspelt option followed by the right number of
    // operands. The last must be refused as an option and not pass as a file name.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"only-one.json"}, {"a", "b", "c"}, {"--frce", "a", "b"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto run = cfftest::runTool(cffwrite::run, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("cff-write-case: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with(" (see cff-write-case --help)\n")) << run.err;
        // Together with the checks of the start and the end, a single newline means that the
        // message is exactly one line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(cfftest::runTool(cffwrite::run, {"--help"}).status, 0);
}

TEST_F(CffWriteCaseRun, ADashReadsTheDescriptionFromStandardInput) {
    // runWithInput takes its streams as arguments, so the test can stand in for standard input
    // without touching the process's own.
    std::istringstream in(R"({"cell_zones": [{"id": 4, "name": "from-stdin"}]})");
    std::ostringstream out;
    std::ostringstream err;
    const std::string file = dir_.file("piped.h5");
    ASSERT_EQ(cffwrite::runWithInput({"-", file}, in, out, err), 0) << err.str();
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(file));
    ASSERT_TRUE(provider->startReading(file, zelvor::CffDataClass::Case));
    std::string name;
    provider->getZoneStringInfo(4, zelvor::CffZoneStringInfoType::Name, name);
    EXPECT_EQ(name, "from-stdin");

    // Problems name standard input, since there is no file name to give.
    std::istringstream bad(R"({"cell_zones": [{"id": "x"}]})");
    // The streams are shared with the first run and keep what it printed, so the check below
    // searches the text instead of comparing it.
    EXPECT_EQ(cffwrite::runWithInput({"-", dir_.file("bad.h5")}, bad, out, err), 1);
    EXPECT_NE(err.str().find("cff-write-case: (standard input): /cell_zones/0/id: must be an integer"),
              std::string::npos)
        << err.str();
}

// What the system refuses is said in its words, once, and the refusal
// leaves nothing behind: no case file, no temporary beside it.
TEST_F(CffWriteCaseRun, AFileThatCannotBeCreatedIsOneLine) {
    const auto json = description(R"({"cell_zones": [{"id": 1}]})");
    std::filesystem::create_directory(dir_.file("taken.h5"));
    // Opening a FIFO for writing normally blocks until a reader appears, so a tool that simply
    // opened this name would hang here instead of failing.
    ASSERT_EQ(::mkfifo(dir_.file("pipe.h5").c_str(), 0600), 0);
    // Used as a folder in "plain/out.h5", which makes the system answer "Not a directory".
    std::ofstream(dir_.file("plain")) << "a file, not a folder";
    const struct {
        const char* name;
        std::string target;
        std::string problem;
    } cases[] = {
        {"missing folder", dir_.file("no-such-dir/out.h5"), "cannot create the file: No such file or directory"},
        {"directory", dir_.file("taken.h5"), "cannot create the file: Is a directory"},
        {"FIFO", dir_.file("pipe.h5"), "cannot replace it: it is a FIFO, not a regular file"},
        {"path through a file", dir_.file("plain/out.h5"), "cannot create the file: Not a directory"},
    };
    // Taken after the setup, so it holds case.json, pipe.h5, plain and taken.h5. Comparing against
    // it after each run catches a leftover temporary under whatever name.
    const auto before = entries(dir_.path());
    // With --force or without: an entry the writer never replaces is not a
    // matter of --force.
    for (const bool force : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (force ? " with --force" : ""));
            std::vector<std::string> arguments{json, c.target};
            if (force) arguments.insert(arguments.begin(), "--force");
            const auto run = cfftest::runTool(cffwrite::run, arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "cff-write-case: " + c.target + ": " + c.problem + "\n");
            EXPECT_EQ(entries(dir_.path()), before);
        }
    }
    // The listings compare names only; a folder or FIFO swapped for a regular file of the same
    // name would pass them, hence the look at the types.
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("taken.h5")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.file("pipe.h5")));
}

// A number no double holds is JSON the parser refuses: one line with the
// path of the number, from a file and from standard input alike.
TEST_F(CffWriteCaseRun, NumbersBeyondEveryDoubleAreOneLine) {
    // 401 digits, that is 1e400 written out. The message shortens it to the first 24 and the last
    // 24 digits: substr(377) of 401 characters leaves 24.
    const std::string hugeDigits = "1" + std::string(400, '0');
    // A number that is the whole document has an empty path, so its problem starts without one. In
    // the case after a repeated member only the number is reported, not the repetition, and the
    // bare array is not faulted for its shape either.
    const struct {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"zone id", R"({"face_zones":[{"id":1e400}]})",
         "/face_zones/0/id: the number 1e400 is too large to hold (more than 1.8e308)"},
        {"array element", "[1e309]", "/0: the number 1e309 is too large to hold (more than 1.8e308)"},
        {"the whole document", "-1E+400", "the number -1E+400 is too large to hold (more than 1.8e308)"},
        {"after a repeated member",
         R"({"settings": {"a": "x", "a": "y"}, "cell_zones": [{"id": 1, "size": {"3": 2e999}}]})",
         "/cell_zones/0/size/3: the number 2e999 is too large to hold (more than 1.8e308)"},
        {"an integer of 401 digits", R"({"cell_zones": [{"id": )" + hugeDigits + "}]}",
         "/cell_zones/0/id: the number " + hugeDigits.substr(0, 24) + "..." + hugeDigits.substr(377) +
             " is too large to hold (more than 1.8e308)"},
    };
    const std::string out = dir_.file("out.h5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fromFile = cfftest::runTool(cffwrite::run, {description(c.text), out});
        EXPECT_EQ(fromFile.status, 1);
        EXPECT_EQ(fromFile.err, "cff-write-case: " + dir_.file("case.json") + ": " + c.problem + "\n");

        std::istringstream in(c.text);
        // Fresh streams for each case keep the exact comparison below free of earlier messages.
        std::ostringstream printed;
        std::ostringstream problems;
        EXPECT_EQ(cffwrite::runWithInput({"-", out}, in, printed, problems), 1);
        EXPECT_EQ(problems.str(), "cff-write-case: (standard input): " + c.problem + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Any directory entry at the case's name is refused without --force, a
// dangling link too; with --force the link itself is replaced and whatever it
// points at is left as it was.
TEST_F(CffWriteCaseRun, ALinkAtTheNameIsRefusedOrReplacedNeverFollowed) {
    const auto json = description(R"({"cell_zones": [{"id": 7, "name": "new"}]})");
    std::filesystem::create_directory(dir_.file("other"));
    std::ofstream(dir_.file("other/kept.h5")) << "the target's own bytes";
    const struct {
        const char* name;
        std::string target;  // what the link points at, relative to the link
        bool force;
    } cases[] = {
        {"dangling", "other/target.h5", false},        {"to a file", "other/kept.h5", false},
        {"dangling, forced", "other/target.h5", true}, {"to a file, forced", "other/kept.h5", true},
        {"to a folder, forced", "other", true},
    };
    const std::string link = dir_.file("link.h5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself, not its target, or the regular file a forced case left behind.
        // Without it create_symlink would fail from the second case on.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.target, link);
        std::vector<std::string> args{json, link};
        if (c.force) args.insert(args.begin(), "--force");
        const auto run = cfftest::runTool(cffwrite::run, args);

        // Writing through the dangling link would create this file, so its absence shows that the
        // link was not followed.
        EXPECT_FALSE(std::filesystem::exists(dir_.file("other/target.h5")));
        std::ifstream kept(dir_.file("other/kept.h5"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the target's own bytes");
        // Also catches a temporary file placed beside the link's target.
        EXPECT_EQ(entries(dir_.file("other")), (std::vector<std::string>{"kept.h5"}));
        if (!c.force) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "cff-write-case: " + link +
                                   ": exists already as a symbolic link; pass --force to replace the link itself\n");
            // Fatal, since read_symlink throws when the name is no longer a link.
            ASSERT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // symlink_status looks at the entry itself. Plain status would follow a surviving link to
        // kept.h5 and report a regular file as well.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
        const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(link));
        ASSERT_TRUE(provider->startReading(link, zelvor::CffDataClass::Case));
        std::string name;
        provider->getZoneStringInfo(7, zelvor::CffZoneStringInfoType::Name, name);
        EXPECT_EQ(name, "new");
    }
}

}  // namespace
