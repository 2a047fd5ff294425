#include "tools/cff-model/DotReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sampleModel.h"
#include "tests/support/OptionalTool.h"
#include "tests/support/TempDir.h"

namespace {

std::string graph(const gtm::host::CollectedModel& model, const std::string& file = "case.h5") {
    std::ostringstream out;
    cffmodel::DotGraph dot(out);
    dot.addFile(file, model);
    dot.finish();
    return out.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DotReport, QuotesWhatGraphvizWouldInterpret) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain", "wall-1", "wall-1"},           {"quote", "a\"b", "a\\\"b"},
        {"backslash", "a\\nb", "a\\\\\\\\nb"},   {"ampersand", "a&amp;b", "a&amp;amp;b"},
        {"newline", "a\nb", "a\\\\x0Ab"},        {"invalid utf-8", "\xFF", "\\\\xFF"},
        {"valid utf-8", "\xC3\xBC", "\xC3\xBC"}, {"brace and semicolon", "a}; b", "a}; b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cffmodel::dotQuoted(c.text), c.expected);
    }
}

TEST(DotReport, FaceZonesBecomeEdgesAndBoundaryNodes) {
    const std::string dot = graph(cfftest::sampleModel());
    // Cell zones are nodes; the unnamed one still shows its type and id.
    EXPECT_TRUE(contains(dot, "\"0 cell 1\" [shape=ellipse, label=\"fluid-main\\nfluid (1)\"];")) << dot;
    EXPECT_TRUE(contains(dot, "\"0 cell 2\" [shape=ellipse, label=\"-\\nfluid (2)\"];")) << dot;
    // The interior face zone joins the cell zones on its two sides.
    EXPECT_TRUE(contains(dot, "\"0 cell 1\" -> \"0 cell 2\" [label=\"junction\\ninterior (6)\"];")) << dot;
    // A face zone with one side gets a boundary node of its own.
    EXPECT_TRUE(contains(dot, "\"0 face 3\" [shape=box, label=\"inlet\\nvelocity-inlet (3)\"];")) << dot;
    EXPECT_TRUE(contains(dot, "\"0 cell 1\" -> \"0 face 3\";")) << dot;
    // A face zone the reader did not report but linked is known by its id.
    EXPECT_TRUE(contains(dot, "\"0 face 9\" [shape=box, label=\"9\", style=dashed];")) << dot;
    // Only the periodic pair is drawn, dashed, between the two boundary nodes.
    EXPECT_TRUE(contains(dot, "\"0 face 4\" -> \"0 face 5\" [dir=none, style=dashed")) << dot;
    EXPECT_FALSE(contains(dot, "-> \"0 face 9\" [dir=none, style=dashed")) << dot;
}

TEST(DotReport, InteriorFaceZonesWithSeveralCellZonesGiveOneEdgePerCombination) {
    gtm::host::CollectedModel model;
    model.zones = {{7, "split", 1, "interior", 0}};
    model.links = {{1, 7, 0}, {2, 7, 0}, {3, 7, 1}};
    const std::string dot = graph(model);
    EXPECT_TRUE(contains(dot, "\"0 cell 1\" -> \"0 cell 3\" [label=\"split\\ninterior (7)\"];")) << dot;
    EXPECT_TRUE(contains(dot, "\"0 cell 2\" -> \"0 cell 3\" [label=\"split\\ninterior (7)\"];")) << dot;
    // Cell zones known only from links are drawn dashed.
    EXPECT_TRUE(contains(dot, "\"0 cell 3\" [shape=ellipse, label=\"3\", style=dashed];")) << dot;

    // An unreported interior face zone is dotted, never dashed like a periodic pair.
    model.zones.clear();
    const std::string unreported = graph(model);
    EXPECT_TRUE(contains(unreported, "\"0 cell 1\" -> \"0 cell 3\" [label=\"7\", style=dotted];")) << unreported;
}

TEST(DotReport, PairsDrawOnlyBetweenZonesOfTheFile) {
    gtm::host::CollectedModel model;
    model.zones = {{3, "cut", 1, "periodic", 0}, {1, "a", 2, "fluid", -1}};
    model.links = {{1, 3, 0}};
    // Neither partner is a zone: not reported, not linked.
    model.pairs = {{99, 3, true}, {98, 3, false}};
    const std::string dot = graph(model);
    EXPECT_FALSE(contains(dot, "99")) << dot;
    EXPECT_FALSE(contains(dot, "98")) << dot;
    EXPECT_FALSE(contains(dot, "style=dashed")) << dot;
}

TEST(DotReport, SeveralFilesMakeOneGraphWithAClusterEach) {
    std::ostringstream out;
    cffmodel::DotGraph dot(out);
    dot.addFile("a.h5", cfftest::sampleModel());
    dot.addFile("b.h5", cfftest::sampleModel());
    dot.finish();
    const std::string text = out.str();
    EXPECT_TRUE(text.starts_with("digraph ")) << text;
    EXPECT_EQ(text.find("digraph", 1), std::string::npos) << text;
    EXPECT_TRUE(contains(text, "subgraph \"cluster_0\" {\n    label=\"a.h5\";")) << text;
    EXPECT_TRUE(contains(text, "subgraph \"cluster_1\" {\n    label=\"b.h5\";")) << text;
    // The same zone of two files is two nodes.
    EXPECT_TRUE(contains(text, "\"0 cell 1\" [shape=ellipse")) << text;
    EXPECT_TRUE(contains(text, "\"1 cell 1\" [shape=ellipse")) << text;
}

// Graphviz itself is the judge of the quoting: a name that breaks out of its
// string makes dot fail or warn.
TEST(DotReport, GraphvizRendersHostileNames) {
    CFF_REQUIRE_TOOL("dot");
    gtm::host::CollectedModel model;
    model.zones = {{1, "q\"uote}; x -- y", 1, "back\\slash\\", 0},
                   {2, "bad\xFF\xFEutf8", 2, "line\nbreak\r", -1},
                   {3, "&#1234567; &bogus;", 2, "<html>", -1}};
    model.links = {{2, 1, 0}, {3, 1, 1}};
    model.pairs = {{1, 1, true}};

    cfftest::TempDir dir;
    {
        std::ofstream out(dir.file("g.dot"), std::ios::binary);
        cffmodel::DotGraph dot(out);
        dot.addFile("we\"ird\\name.h5", model);
        dot.addFile("second.h5", model);
        dot.finish();
    }
    const std::string command = cfftest::optionalTool("dot") + " -Tsvg -o '" + dir.file("g.svg") + "' '" +
                                dir.file("g.dot") + "' 2>'" + dir.file("err.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream errors(dir.file("err.txt"));
    const std::string warnings((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_EQ(warnings, "");
    std::ifstream svg(dir.file("g.svg"));
    const std::string picture((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(picture, "q&quot;uote}; x &#45;&#45; y")) << picture;
}

}  // namespace
