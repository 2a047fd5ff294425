// The files a cff-model run reads: named, listed with --files-from (lines or
// NUL-ended names, from a file or standard input), or found below a
// directory with -r.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CaseFilesFixture.h"
#include "cfflib/writer/writeCaseFile.h"
#include "runTool.h"
#include "tests/support/UnprivilegedRun.h"
#include "tools/cff-model/run.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The fixed options go in front of the test's own, so each run gives a JSON summary that
// reported() can parse.
cfftest::ToolRun cffModel(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", CFF_PLUGIN_PATH, "--summary", "--json"});
    return cfftest::runTool(cffmodel::run, args);
}

// The files of a --summary --json run, in the order it reported them.
std::vector<std::string> reported(const cfftest::ToolRun& run) {
    const json document = json::parse(run.out);
    std::vector<std::string> files;
    for (const auto& entry : document["files"]) files.push_back(entry["file"]);
    return files;
}

// Standard input taken from a file for as long as it lives.
class StandardInputFrom {
public:
    // The initialiser saves the old descriptor before dup2 puts the file in its place. The extra
    // descriptor can be closed at once, because standard input now refers to the same open file.
    explicit StandardInputFrom(const std::string& path) : saved_(::dup(STDIN_FILENO)) {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::dup2(file, STDIN_FILENO);
        ::close(file);
    }
    ~StandardInputFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int saved_;
};

class CffModelFileList : public cfftest::CaseFilesFixture {};

TEST_F(CffModelFileList, NamesComeOneALineOrEndedByNul) {
    const std::string a = writeCase("a.h5");
    const std::string b = writeCase("b c.h5");
    const std::string twoLines = writeCase("two\nlines.h5");
    // Each case has the bytes of the list, the options and the names expected. The line break in
    // "two\nlines.h5" falls inside the file name, so the first half keeps the directory and the
    // second is the bare "lines.h5".
    const struct {
        const char* name;
        std::string list;
        std::vector<std::string> options;
        std::vector<std::string> files;
    } cases[] = {
        {"lines", a + "\n" + b + "\n", {}, {a, b}},
        {"empty lines are left out", "\n" + a + "\n\n\n" + b + "\n\n", {}, {a, b}},
        {"the last line needs no line break", a + "\n" + b, {}, {a, b}},
        {"a carriage return is part of the name", a + "\r\n", {}, {a + "\r"}},
        {"a line break splits a name", twoLines + "\n", {}, {dir_.file("two"), "lines.h5"}},
        {"NUL-ended names hold line breaks", a + '\0' + twoLines + '\0' + b + '\0', {"-0"}, {a, twoLines, b}},
        {"empty names are left out", std::string(2, '\0') + a + std::string(3, '\0') + b, {"--null"}, {a, b}},
        {"an empty list", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = writeText("list", c.list);
        for (const bool standardInput : {false, true}) {
            SCOPED_TRACE(standardInput ? "from standard input" : "from a file");
            std::vector<std::string> args = c.options;
            args.insert(args.end(), {"--files-from", standardInput ? "-" : list});
            // Opened anew for each run, so reading starts at the first byte. The run that names
            // the list as a file has it on standard input too, which must not add any names.
            const StandardInputFrom input(list);
            const auto run = cffModel(args);
            // The status is not checked, since some cases lead to names that do not exist, such as
            // the one ending in a carriage return.
            EXPECT_EQ(reported(run), c.files) << run.err;
        }
    }
}

TEST_F(CffModelFileList, ListsComeAfterTheNamedFilesInTheirOrder) {
    const std::string a = writeCase("a.h5");
    const std::string b = writeCase("b.h5");
    const std::string c = writeCase("c.h5");
    // The last argument, a, is a named file and so comes before both lists, although it stands
    // after them. Files given twice are reported twice.
    const auto run = cffModel(
        {c, "--files-from", writeText("one", b + "\n" + a + "\n"), "--files-from", writeText("two", c + "\n"), a});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(reported(run), (std::vector<std::string>{c, a, b, a, c}));
}

TEST_F(CffModelFileList, AListLongerThanOneReadHasEveryName) {
    // Names of files that are not there cost no HDF5; 100,000 of them are
    // several megabytes, read in many pieces that cut names in two.
    std::string list;
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        names.push_back(dir_.file("missing-" + std::to_string(i) + ".h5"));
        list += names.back() + '\0';
    }
    const auto run = cffModel({"-0", "--files-from", writeText("list", list)});
    // Each missing file is a failure of its own, giving status 1, and still has its entry. A name
    // cut at the edge of a read would make the comparison below fail.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(reported(run), names);
}

TEST_F(CffModelFileList, AListThatCannotBeReadIsAUsageError) {
    const std::string missing = dir_.file("missing.txt");
    const std::string directory = dir_.path().string();
    // The two lists fail at different points: the missing one cannot be opened, while a directory
    // can be opened for reading but not read.
    for (const auto& [list, says] :
         {std::pair{missing, missing + ": cannot read the file list: No such file or directory"},
          std::pair{directory, directory + ": cannot read the file list: Is a directory"}}) {
        SCOPED_TRACE(list);
        const auto run = cffModel({writeCase("a.h5"), "--files-from", list});
        EXPECT_EQ(run.status, 2);
        // The case file named beside the list is fine, yet nothing is reported: a bad list ends
        // the run with status 2 before any output.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "cff-model: " + says + "\n");
    }
}

TEST_F(CffModelFileList, RecursionFindsTheCaseFilesInByteOrderOfTheirPaths) {
    const std::string tree = dir_.file("tree");
    // Upper case before lower, "-" before "." before "/", UTF-8 after ASCII.
    const std::vector<std::string> expected = {
        writeCase("tree/A.h5"),        writeCase("tree/a-b.h5"),         writeCase("tree/a.h5"),
        writeCase("tree/a/x.h5"),      writeCase("tree/b.h5"),           tree + "/link.h5",
        writeCase("tree/sub.h5/y.h5"), writeCase("tree/z/deep/er/w.h5"), writeCase("tree/\xC3\xA9.h5"),
    };
    // Neither file is expected, as neither name ends in ".h5"; "case.hdf5" is there to catch a
    // looser match.
    writeText("tree/notes.txt", "not a case\n");
    writeText("tree/a/case.hdf5", "");
    // A link to a file is reported under its own path, so the same case appears as both b.h5 and
    // link.h5.
    fs::create_symlink(dir_.file("tree/b.h5"), dir_.file("tree/link.h5"));
    // A link to a directory is not followed, neither out of the tree nor
    // back into it.
    writeCase("elsewhere/outside.h5");
    fs::create_directory_symlink(dir_.file("elsewhere"), dir_.file("tree/elsewhere"));
    // The name ends in ".h5" and the target is the root of the walk, so this link must be neither
    // reported as a file nor entered, which would lead round in a circle.
    fs::create_directory_symlink(tree, dir_.file("tree/z/loop.h5"));

    // The expected paths have a single slash after the root, so a trailing slash on the argument
    // must not be doubled.
    for (const std::string& named : {tree, tree + "/"}) {
        SCOPED_TRACE(named);
        const auto run = cffModel({"-r", named});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(reported(run), expected);
    }
    // Named files stay where they are named; a listed directory is walked too.
    const std::string other = writeCase("other.h5");
    // other.h5 is named and listed, hence reported first and last. The folder tree/a gives only
    // x.h5, because case.hdf5 has the wrong ending.
    const auto mixed = cffModel({"--recursive", other, dir_.file("tree/a"), "--files-from",
                                 writeText("list", dir_.file("tree/sub.h5") + "\n" + other + "\n")});
    EXPECT_EQ(mixed.status, 0) << mixed.err;
    EXPECT_EQ(reported(mixed),
              (std::vector<std::string>{other, dir_.file("tree/a/x.h5"), dir_.file("tree/sub.h5/y.h5"), other}));
}

TEST_F(CffModelFileList, ADirectoryWithoutRecursionSaysHowToReadIt) {
    const std::string directory = dir_.file("cases");
    writeCase("cases/a.h5");
    const auto run = cffModel({directory});
    // This is a failure of one file, with status 1 and an entry in the JSON, unlike the usage
    // error of status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "cff-model: " + directory + ": is a directory, not a case file (-r reads the *.h5 files below it)\n");
    EXPECT_EQ(json::parse(run.out)["files"][0]["error"]["kind"], "not-regular");
}

TEST_F(CffModelFileList, ADirectoryThatCannotBeListedFailsInItsPlace) {
    const std::string tree = dir_.file("tree");
    const std::string first = writeCase("tree/a.h5");
    const std::string locked = dir_.file("tree/b");
    writeCase("tree/b/hidden.h5");
    const std::string last = writeCase("tree/c.h5");
    // Mode 0 does not stop root from listing a directory, so the run below has to give up its
    // privileges first.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const cfftest::UnprivilegedRun run = cfftest::runUnprivileged([&] {
        const auto listed = cffModel({"-r", tree});
        // Status, messages and JSON travel back in one string and are taken apart again below.
        return "status " + std::to_string(listed.status) + "\n" + listed.err + listed.out;
    });
    ::chmod(locked.c_str(), 0700);
    // The mode has been put back before this first way out, so the directory can be entered again
    // however the test ends.
    if (!run.dropped) GTEST_SKIP() << "cannot run as an unprivileged user: " << run.why;
    const std::string says = locked + ": cannot open it: Permission denied";
    // The JSON starts at the first brace; what stands before it is the status line and the error
    // message.
    const std::size_t document = run.result.find('{');
    ASSERT_NE(document, std::string::npos) << run.result;
    EXPECT_EQ(run.result.substr(0, document), "status 1\ncff-model: " + says + "\n");
    const auto files = json::parse(run.result.substr(document))["files"];
    ASSERT_EQ(files.size(), 3U) << files;
    EXPECT_EQ(files[0]["file"], first);
    // The locked directory takes the place its path has in the order, between a.h5 and c.h5, and
    // the walk goes on after it. With three entries in all, hidden.h5 is not among them.
    EXPECT_EQ(files[1], (json{{"file", locked}, {"error", {{"kind", "permission"}, {"message", says}}}}));
    EXPECT_EQ(files[2]["file"], last);
}

}  // namespace
