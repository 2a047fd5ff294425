// Runs every committed seed input and every regression input through the
// checks behind the fuzz targets, so that the normal and the sanitizer test
// runs hold the product to the same oracles as the fuzzers, and every input a
// fuzzer ever failed on stays fixed.

#include <gtest/gtest.h>
#include <ostream>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/Checks.h"

namespace {

namespace fs = std::filesystem;

// Each entry pairs a check with a name that also serves as the input directory's name and the
// test's suffix. The test gathers the files for its entry, reads each one whole and passes the
// bytes to the check, which returns an empty string when all held and otherwise what broke.
struct Target {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    std::string (*check)(const std::uint8_t*, std::size_t, const std::string& directory);
};

// Without this, GoogleTest would print the struct's raw bytes, which are pointers.
void PrintTo(const Target& param, std::ostream* out) { *out << param.name; }

// A directory that does not exist is skipped, so a target needs no regression inputs.
// Subdirectories are not searched, and the order of the files is unspecified.
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const fs::path& dir : {fs::path(CFF_FUZZ_DIR) / "corpus" / target, fs::path(CFF_REGRESSION_DIR) / target}) {
        if (fs::is_directory(dir)) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (entry.is_regular_file()) {
                    inputs.push_back(entry.path());
                }
            }
        }
    }
    return inputs;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputPassesItsCheck) {
    const Target& target = GetParam();
    const std::vector<fs::path> inputs = inputsOf(target.name);
    // Without this, a wrong path or name would let the loop run zero times and the test pass.
    ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << target.name;
    cfftest::TempDir scratch;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<char> bytes = cfftest::readFileBytes(input.string());
        // EXPECT rather than ASSERT, so one failing input does not hide those after it. An empty
        // file arrives as size 0 with a pointer that may be null.
        EXPECT_EQ(
            target.check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), scratch.path().string()),
            "");
    }
}

// A new target needs a directory of its name holding at least one file.
INSTANTIATE_TEST_SUITE_P(
    Targets, CorpusReplay,
    ::testing::Values(
        Target{"split_tokens",
               [](const std::uint8_t* d, std::size_t n, const std::string&) { return cffcheck::checkSplitter(d, n); }},
        Target{"zone_catalogue",
               [](const std::uint8_t* d, std::size_t n, const std::string&) { return cffcheck::checkCatalogue(d, n); }},
        Target{"cell_zone_scans",
               [](const std::uint8_t* d, std::size_t n, const std::string&) { return cffcheck::checkScans(d, n); }},
        Target{"whole_build", [](const std::uint8_t* d, std::size_t n,
                                 const std::string& dir) { return cffcheck::checkWholeBuild(d, n, dir); }},
        Target{"case_description", [](const std::uint8_t* d, std::size_t n,
                                      const std::string&) { return cffcheck::checkCaseDescription(d, n); }}),
    [](const ::testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

}  // namespace
