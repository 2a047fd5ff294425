#include "tools/cff-model/run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "runTool.h"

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

INSTANTIATE_TEST_SUITE_P(Bundled, Example, ::testing::Values("mixing-elbow", "exclusion"),
                         [](const ::testing::TestParamInfo<const char*>& example) {
                             std::string n = example.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
