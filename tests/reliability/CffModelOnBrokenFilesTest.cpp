// The command-line host on damaged and malformed case files: one clear line
// on stderr naming the file, exit status 1, never a crash.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cfflib/writer/writeCaseFile.h"
#include "reader/SettingsBlocks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/BrokenFileCheck.h"

namespace {

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Waits without a time limit and reads both files only after the child has ended. If execv fails,
// the child exits with 127, which the tests see as a wrong status.
ProcessResult runTool(const std::vector<std::string>& args, const cfftest::TempDir& dir) {
    const std::string outPath = dir.file("stdout");
    const std::string errPath = dir.file("stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    // Adding 128 keeps a crash apart from an ordinary failure: a segmentation fault, signal 11,
    // gives 139 and can't pass for the expected 1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = cfftest::readFileText(outPath);
    result.err = cfftest::readFileText(errPath);
    return result;
}

struct BrokenCase {
    const char* name;
    // Turns the bytes of a valid case file into the broken file's bytes.
    std::vector<char> (*breakBytes)(std::vector<char> valid);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

// Each function gets its own copy of the valid bytes, so it may edit or ignore them without
// touching another case.
const BrokenCase kBrokenCases[] = {
    {"empty", [](std::vector<char>) { return std::vector<char>{}; }},
    {"not-hdf5",
     [](std::vector<char>) {
         const std::string text = "(39 (3 wall inlet))\n";
         return std::vector<char>(text.begin(), text.end());
     }},
    {"truncated-in-superblock",
     [](std::vector<char> valid) {
         // The 8-byte HDF5 signature survives, so the file still looks like HDF5 at its start, but
         // the data after it breaks off.
         valid.resize(40);
         return valid;
     }},
    {"truncated-halfway",
     [](std::vector<char> valid) {
         valid.resize(valid.size() / 2);
         return valid;
     }},
    {"signature-damaged",
     [](std::vector<char> valid) {
         // Byte 1 is the H of the HDF5 signature; all other bytes stay as they were.
         valid[1] = 'X';
         return valid;
     }},
    // Shifts the base address in the superblock: every object header then
    // reads from the wrong place. HDF5 keeps cache entries of the failed
    // reads, and its teardown at exit would print a paragraph of its own.
    {"base-address-shifted",
     [](std::vector<char> valid) {
         // Flipping a bit changes the byte whatever it held: 0 becomes 4, for example, which moves
         // the base by four bytes.
         valid[24] = static_cast<char>(valid[24] ^ 4);
         return valid;
     }},
};

class CffModelOnBrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

// The broken copy is written beside the valid file and named after the case, so the search for its
// path in stderr can't be met by the name of the valid one.
TEST_P(CffModelOnBrokenFiles, OneLineOnStderrAndStatusOne) {
    cfftest::TempDir dir;
    zelvor::writeCaseFile(dir.file("valid.h5"), cfftest::richCase());
    const std::string broken = dir.file(std::string(GetParam().name) + ".h5");
    cfftest::writeFileBytes(broken, GetParam().breakBytes(cfftest::readFileBytes(dir.file("valid.h5"))));

    const ProcessResult result = runTool({CFF_MODEL_PATH, broken}, dir);
    EXPECT_EQ(result.status, 1) << result.err;
    // Must stop the test here, because back() below is undefined on an empty string.
    ASSERT_FALSE(result.err.empty());
    // One newline in all, together with a newline as the last character, means exactly one
    // complete line: a second line or a missing line end fails.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
    EXPECT_NE(result.err.find(broken), std::string::npos) << "the message names the file: " << result.err;
}

INSTANTIATE_TEST_SUITE_P(Files, CffModelOnBrokenFiles, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& brokenCase) {
                             // GoogleTest test names can't hold hyphens, so "not-hdf5" becomes
                             // "not_hdf5". The results must stay distinct, since duplicate names
                             // are refused.
                             std::string name = brokenCase.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(CffModelOnBrokenFiles, SettingsThatBreakAScanGiveOneLineAndStatusOne) {
    cfftest::TempDir dir;
    zelvor::CaseDescription description = cfftest::richCase();
    // Replaces all settings of the sample with this one block. The file itself stays valid HDF5,
    // so the failure has to come from scanning the text, where abc stands among numbers.
    description.settings = {{gtm::import::kTavorinVariablesBlock, "69 ((1 2 abc)"}};
    const std::string file = dir.file("bad-settings.h5");
    zelvor::writeCaseFile(file, description);

    const ProcessResult result = runTool({CFF_MODEL_PATH, file}, dir);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(file), std::string::npos) << result.err;
    // Ties the failure to the bad id; a tool that failed for another reason could still give
    // status 1 and one line naming the file.
    EXPECT_NE(result.err.find("a zone id there is not a number"), std::string::npos) << result.err;
}

}  // namespace
