#include "tools/cff-model/run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "runTool.h"
#include "tests/support/TempDir.h"
#include "tests/support/processReadBytes.h"

namespace {

using nlohmann::json;

json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    return json::parse(in);
}

// The bundled examples, as cff-write-case wrote them at build time, read
// through the plug-in: the model must match the reviewed golden documents.
class Example : public ::testing::TestWithParam<const char*> {};

TEST_P(Example, JsonMatchesGolden) {
    const std::string name = GetParam();
    const std::string file = std::string(CFF_EXAMPLES_DIR) + "/" + name + ".h5";
    const auto run = cfftest::runTool(cffmodel::run, {"--plugin", CFF_PLUGIN_PATH, "--json", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    auto document = json::parse(run.out);
    ASSERT_EQ(document["files"].size(), 1U);
    EXPECT_EQ(document["files"][0]["file"], file);
    // The golden files do not depend on where the build tree is.
    document["files"][0]["file"] = name + ".h5";
    EXPECT_EQ(document, readJson(std::string(CFF_GOLDEN_DIR) + "/" + name + ".json"));
}

// The model of the example, as --json prints it with the file's name taken
// out, and the bytes the run read.
struct ReadModel {
    json document;
    std::uint64_t bytesRead = 0;
};

ReadModel readModel(const std::string& file) {
    ReadModel model;
    const std::uint64_t before = cfftest::processReadBytes();
    const auto run = cfftest::runTool(cffmodel::run, {"--plugin", CFF_PLUGIN_PATH, "--json", file});
    model.bytesRead = cfftest::processReadBytes() - before;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    model.document = json::parse(run.out);
    model.document["files"][0]["file"] = "example.h5";
    return model;
}

TEST(SparseExample, StretchedToFortyGigabytesItReadsAsTheExampleAndNotItsHoles) {
    const std::string example = std::string(CFF_EXAMPLES_DIR) + "/mixing-elbow.h5";
    const cfftest::TempDir dir;
    const std::string stretched = dir.file("stretched.h5");
    std::filesystem::copy_file(example, stretched);
    std::filesystem::resize_file(stretched, std::uint64_t{40} << 30);
    readModel(example);  // the plug-in's first load reads its own files
    const ReadModel plain = readModel(example);
    const ReadModel sparse = readModel(stretched);
    EXPECT_EQ(sparse.document, plain.document);
    EXPECT_LE(sparse.bytesRead, 2 * plain.bytesRead + (std::uint64_t{64} << 10));
}

INSTANTIATE_TEST_SUITE_P(Bundled, Example, ::testing::Values("mixing-elbow", "exclusion"),
                         [](const ::testing::TestParamInfo<const char*>& example) {
                             std::string n = example.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
