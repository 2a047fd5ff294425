/*
 * Checks how the reader judges file names and how it fetches the model settings text from files
 * written for each test. The settings tests share one fixture, which supplies the reader and the
 * directory the files go to. A successful read must replace the caller's string with the block's
 * exact bytes, and a failed one must return false and leave it empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/reader/BuildFixture.h"
#include "tests/support/CaseBuilders.h"

namespace cfftest {
namespace {

using zelvor::CaseDescription;

TEST(IsSupportedFile, JudgesTheNameOnly) {
    gtm::import::CommonFileReader reader;
    // The extension is case-sensitive, must end the name and needs something before it, so ".h5"
    // alone fails. The path in a missing directory passes because the file need not exist.
    const struct {
        const char* name;
        bool supported;
    } cases[] = {
        {"case.h5", true}, {"a.cas.h5", true}, {"ab.h5", true},     {"/no/such/dir/x.h5", true},
        {".h5", false},    {"", false},        {"a.H5", false},     {"a.h5 ", false},
        {"a.hdf5", false}, {"h5", false},      {"a.h5.bak", false}, {"a_h5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.isSupportedFile(c.name), c.supported);
    }
}

using ReadModelSettings = BuildFixture;

TEST_F(ReadModelSettings, ReturnsTheBlockBytesExactly) {
    // The length is given because the text holds a zero byte: without it the string would stop
    // after 10 of its 18 bytes.
    const std::string settings("model \"a\"\n\0tail \xff\x80", 18);
    const std::string path = write(settingsOnly({{kLocationModel, settings}, {"Other", "x"}}));
    std::string text = "stale";
    EXPECT_TRUE(reader_.readModelSettings(path, text));
    EXPECT_EQ(text, settings);
}

TEST_F(ReadModelSettings, AnswersFalseWithTheTextEmptied) {
    // All files are written before the loop starts, so each needs a name of its own.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"absentBlock", write(settingsOnly({{kThreadVariables, "(39 (1 a b)"}}), "absent.h5")},
        {"emptyBlock", write(settingsOnly({{kLocationModel, ""}}), "empty.h5")},
        {"missingFile", dir_.file("missing.h5")},
        {"notHdf5",
         [this] {
             const std::string path = dir_.file("text.h5");
             // The temporary stream closes at the end of this statement, so the file is complete
             // before it is read.
             std::ofstream(path) << "Location Model: not an HDF5 file\n";
             return path;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "stale";
        EXPECT_FALSE(reader_.readModelSettings(c.path, text));
        EXPECT_EQ(text, "");
    }
}

TEST_F(ReadModelSettings, OneReaderServesFilesInAnyOrder) {
    const std::string first = write(settingsOnly({{kLocationModel, "first"}}), "first.h5");
    const std::string none = write(CaseDescription{}, "none.h5");
    const std::string second = write(settingsOnly({{kLocationModel, "second"}}), "second.h5");
    // The second round reads the first file again after the others, so anything kept from an
    // earlier file would show.
    for (int round = 0; round < 2; ++round) {
        std::string text;
        EXPECT_TRUE(reader_.readModelSettings(first, text));
        EXPECT_EQ(text, "first");
        EXPECT_FALSE(reader_.readModelSettings(none, text));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(reader_.readModelSettings(second, text));
        EXPECT_EQ(text, "second");
    }
}

}  // namespace
}  // namespace cfftest
