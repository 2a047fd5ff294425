/*
 * Checks the two stages that turn a JSON description of a case into zones and settings.
 * readDescriptionDocument takes text to a JSON document plus a list of problems;
 * parseCaseDescription takes a document that is already parsed to a description plus errors and
 * warnings. The parse tests call json::parse themselves, so a fault in the first stage does not
 * show up in them. Problems are compared for the greater part as the text describe() gives, in
 * order, so a change of wording, path or order breaks these tests as surely as a change of
 * verdict.
 */
#include "tools/cff-write-case/parseCaseDescription.h"

#include <gtest/gtest.h>

#include "tools/cff-write-case/readDescriptionDocument.h"

namespace {

using cffwrite::DescriptionProblem;
using nlohmann::json;

// Turns problems into text one for one and in order, so a comparison needs no equality on
// DescriptionProblem and a failure shows readable lines.
std::vector<std::string> described(const std::vector<DescriptionProblem>& problems) {
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(cffwrite::describe(p));
    return lines;
}

TEST(ParseCaseDescription, ReadsEveryField) {
    // The raw string needs the json delimiter: the thread variables line holds )" itself, which
    // would end a plain R"( literal early.
    const auto parsed = cffwrite::parseCaseDescription(json::parse(R"json({
      "face_zones": [
        {"id": 4, "name": "inlet", "type": "velocity-inlet", "info": {"1": -1, "4": 9, "5": 7},
         "size": {"3": 4294967301}, "cells0": [1, 1], "cells1": [2]},
        {"id": 9}
      ],
      "cell_zones": [
        {"id": 1, "name": "fluid", "type": "fluid", "info": {"1": 1}, "size": {"0": 5, "3": 12}},
        {"id": 2}
      ],
      "settings": {"Location Model": "exact\u0000bytes", "Thread Variables": ["(39 (1 fluid a))", "x"]}
    })json"));
    // Compared with an empty list rather than tested with empty(), so that a failure prints the
    // errors. It is an ASSERT because the checks below mean nothing on a description that was
    // refused.
    ASSERT_EQ(described(parsed.errors), std::vector<std::string>{});
    // The side lists name cell zones 1 and 2, both of which are described, so there is nothing to
    // warn about.
    EXPECT_EQ(described(parsed.warnings), std::vector<std::string>{});

    const auto& d = parsed.description;
    ASSERT_EQ(d.faceZones.size(), 2U);
    const auto& inlet = d.faceZones[0];
    EXPECT_EQ(inlet.id, 4);
    EXPECT_EQ(inlet.name, "inlet");
    EXPECT_EQ(inlet.type, "velocity-inlet");
    // The kind number is the index: members "1", "4" and "5" fill slots 1, 4 and 5, and kinds that
    // are not given stay 0.
    EXPECT_EQ(inlet.info, (std::array<std::int32_t, 6>{0, -1, 0, 0, 9, 7}));
    // 4294967301 is 2^32 + 5, so a size squeezed through 32 bits would come out as 5.
    EXPECT_EQ(inlet.size, (std::array<std::uint64_t, 4>{0, 0, 0, 4294967301ULL}));
    // A cell zone listed twice stays twice; side lists are not reduced to sets.
    EXPECT_EQ(inlet.cells0, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(inlet.cells1, (std::vector<std::int32_t>{2}));
    // Only the id is required: a zone with nothing else gets an empty name and zeroed info.
    EXPECT_EQ(d.faceZones[1].name, "");
    EXPECT_EQ(d.faceZones[1].info, (std::array<std::int32_t, 6>{}));

    ASSERT_EQ(d.cellZones.size(), 2U);
    // Cell zones have two info kinds, 0 and 1, where face zones have six.
    EXPECT_EQ(d.cellZones[0].info, (std::array<std::int32_t, 2>{0, 1}));
    EXPECT_EQ(d.cellZones[0].size, (std::array<std::uint64_t, 4>{5, 0, 0, 12}));

    using Block = std::pair<std::string, std::string>;
    // The length 11 is 5 + 1 + 5 bytes: without it the string would end at the NUL after "exact".
    // A block given as an array of lines gets a newline after every line, the last one included,
    // hence the ending "x\n".
    EXPECT_EQ(d.settings, (std::vector<Block>{{"Location Model", std::string("exact\0bytes", 11)},
                                              {"Thread Variables", "(39 (1 fluid a))\nx\n"}}));
}

TEST(ParseCaseDescription, ReportsEveryProblemWithItsPath) {
    const struct {
        const char* name;
        const char* description;
        // Expected in report order: face zones come before cell zones, and within an object
        // nlohmann::json yields members sorted by name, so info written as "6", "01", "x" is
        // reported as 01, 6, x. Paths are JSON pointers, in which "a/b" becomes a~1b; a problem
        // with the whole document has an empty path and shows its message alone.
        std::vector<std::string> errors;
    } cases[] = {
        {"not an object", "[1]", {"must be an object, not an array"}},
        {"unknown top-level member",
         R"({"face_zone": []})",
         {"/face_zone: unknown member (expected one of: cell_zones, face_zones, settings)"}},
        {"zones not an array",
         R"({"cell_zones": {"id": 1}})",
         {"/cell_zones: must be an array of cell zones, not an object"}},
        {"zone not an object", R"({"face_zones": [7]})", {"/face_zones/0: must be an object, not a number"}},
        {"missing id", R"({"cell_zones": [{"name": "x"}]})", {"/cell_zones/0: missing member \"id\""}},
        {"id of wrong type",
         R"({"face_zones": [{"id": "3"}, {"id": 1.5}]})",
         {"/face_zones/0/id: must be an integer, not a string",
          "/face_zones/1/id: must be an integer, not a fractional number"}},
        {"id out of range",
         R"({"cell_zones": [{"id": 2147483648}, {"id": -2147483649}, {"id": -2147483648}]})",
         {"/cell_zones/0/id: 2147483648 does not fit a signed 32-bit integer (-2147483648 to 2147483647)",
          "/cell_zones/1/id: -2147483649 does not fit a signed 32-bit integer (-2147483648 to 2147483647)"}},
        {"duplicate ids across classes",
         R"({"face_zones": [{"id": 3}, {"id": 4}, {"id": 3}], "cell_zones": [{"id": 4}]})",
         {"/face_zones/2/id: duplicate zone id 3 (first at /face_zones/0/id)",
          "/cell_zones/0/id: duplicate zone id 4 (first at /face_zones/1/id)"}},
        {"name and type not strings",
         R"({"cell_zones": [{"id": 1, "name": 5, "type": null}]})",
         {"/cell_zones/0/name: must be a string or {\"base64\": ...}, not a number",
          "/cell_zones/0/type: must be a string or {\"base64\": ...}, not null"}},
        {"bytes as base64",
         R"({"cell_zones": [{"id": 1, "name": {"base64": "/w="}, "type": {"b64": "AA=="}}],
             "settings": {"a": {"base64": 7}, "b": {}}})",
         {"/cell_zones/0/name/base64: not base64 (RFC 4648, padded with \"=\")",
          "/cell_zones/0/type/b64: unknown member (expected one of: base64)",
          "/cell_zones/0/type: missing member \"base64\"", "/settings/a/base64: must be a string, not a number",
          "/settings/b: missing member \"base64\""}},
        {"NUL in a name or type",
         R"({"face_zones": [{"id": 1, "name": "a\u0000b"}], "cell_zones": [{"id": 2, "type": {"base64": "AA=="}}]})",
         {"/face_zones/0/name: must not hold a NUL byte", "/cell_zones/0/type: must not hold a NUL byte"}},
        {"unknown zone member",
         R"({"cell_zones": [{"id": 1, "cells0": [2]}]})",
         {"/cell_zones/0/cells0: unknown member (expected one of: id, info, name, size, type)"}},
        {"info kinds out of range",
         R"({"face_zones": [{"id": 1, "info": {"6": 1, "01": 1, "x": 1}}], "cell_zones": [{"id": 2, "info": {"2": 1}}]})",
         {"/face_zones/0/info/01: not a kind number: expected 0 to 5",
          "/face_zones/0/info/6: not a kind number: expected 0 to 5",
          "/face_zones/0/info/x: not a kind number: expected 0 to 5",
          "/cell_zones/0/info/2: not a kind number: expected 0 to 1"}},
        {"info as array",
         R"({"face_zones": [{"id": 1, "info": [0, 1]}]})",
         {"/face_zones/0/info: must be an object from kind numbers to values, not an array"}},
        {"negative and fractional sizes",
         R"({"cell_zones": [{"id": 1, "size": {"3": -1, "2": 0.5}}]})",
         {"/cell_zones/0/size/2: must be a non-negative integer, not a fractional number",
          "/cell_zones/0/size/3: -1 does not fit an unsigned 64-bit integer (0 to 18446744073709551615)"}},
        {"integers beyond 64 bits",
         R"({"cell_zones": [{"id": 1e30, "size": {"3": 18446744073709551616}}]})",
         {"/cell_zones/0/id: 1e+30 does not fit a signed 32-bit integer (-2147483648 to 2147483647)",
          "/cell_zones/0/size/3: 1.8446744073709552e+19 does not fit an unsigned 64-bit integer "
          "(0 to 18446744073709551615)"}},
        {"side list entries",
         R"({"face_zones": [{"id": 1, "cells0": 2, "cells1": [1, "2", 3000000000]}]})",
         {"/face_zones/0/cells0: must be an array of cell zone ids, not a number",
          "/face_zones/0/cells1/1: must be an integer, not a string",
          "/face_zones/0/cells1/2: 3000000000 does not fit a signed 32-bit integer (-2147483648 to 2147483647)"}},
        {"settings",
         R"({"settings": {"": "x", "a/b": "x", ".": "x", "..": "x", "n": 3, "lines": ["a", 1]}})",
         {"/settings/: a settings block name must be non-empty, not \".\" or \"..\", and hold no \"/\" or NUL",
          "/settings/.: a settings block name must be non-empty, not \".\" or \"..\", and hold no \"/\" or NUL",
          "/settings/..: a settings block name must be non-empty, not \".\" or \"..\", and hold no \"/\" or NUL",
          "/settings/a~1b: a settings block name must be non-empty, not \".\" or \"..\", and hold no \"/\" or NUL",
          "/settings/lines/1: must be a string, not a number",
          "/settings/n: must be a string, an array of lines or {\"base64\": ...}, not a number"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = cffwrite::parseCaseDescription(json::parse(c.description));
        // Warnings are not compared here, so a case whose side lists name absent cell zones need
        // not list them.
        EXPECT_EQ(described(parsed.errors), c.errors);
    }
}

TEST(ParseCaseDescription, SideListsNamingUnknownCellZonesAreWarnings) {
    const auto parsed = cffwrite::parseCaseDescription(json::parse(R"({
      "face_zones": [{"id": 5, "cells0": [1, 7], "cells1": [5]}, {"id": 6, "cells0": ["x", 9]}],
      "cell_zones": [{"id": 1}]
    })"));
    // A bad entry is an error of its own and does not end the check of its list: the 9 after "x"
    // still gets its warning below, under its index in the source, 1.
    EXPECT_EQ(described(parsed.errors),
              std::vector<std::string>{"/face_zones/1/cells0/0: must be an integer, not a string"});
    // Only cell zones count as known: 5 is the id of the face zone itself and is still warned
    // about, while 1 is described and passes.
    EXPECT_EQ(
        described(parsed.warnings),
        (std::vector<std::string>{"/face_zones/0/cells0/1: names cell zone 7, which the description does not hold",
                                  "/face_zones/0/cells1/0: names cell zone 5, which the description does not hold",
                                  "/face_zones/1/cells0/1: names cell zone 9, which the description does not hold"}));
    // A warning changes nothing in the result; the unknown id 7 stays in the list.
    EXPECT_EQ(parsed.description.faceZones[0].cells0, (std::vector<std::int32_t>{1, 7}));
}

TEST(ParseCaseDescription, Base64CarriesBytesThatAreNotUtf8) {
    const auto parsed = cffwrite::parseCaseDescription(json::parse(R"({
      "cell_zones": [{"id": 1, "name": {"base64": "/w=="}, "type": "plain"}],
      "settings": {"raw": {"base64": "AAEC/w=="}}
    })"));
    ASSERT_EQ(described(parsed.errors), std::vector<std::string>{});
    // The byte 0xFF occurs in no valid UTF-8 text, so a plain JSON string could not carry it.
    EXPECT_EQ(parsed.description.cellZones[0].name, "\xFF");
    EXPECT_EQ(parsed.description.cellZones[0].type, "plain");
    ASSERT_EQ(parsed.description.settings.size(), 1U);
    // The explicit length keeps all four bytes; the leading NUL would otherwise make the expected
    // string empty.
    EXPECT_EQ(parsed.description.settings[0].second, std::string("\0\1\2\xFF", 4));
}

TEST(ReadDescriptionDocument, SyntaxErrorsGiveLineAndColumn) {
    const auto document = cffwrite::readDescriptionDocument("{\n  \"face_zones\": [\n}");
    EXPECT_FALSE(document.json);
    ASSERT_EQ(document.problems.size(), 1U);
    EXPECT_EQ(document.problems[0].path, "");
    EXPECT_TRUE(document.problems[0].message.starts_with("not valid JSON: parse error at line 3, column 1"))
        << document.problems[0].message;
}

// JSON that the parser refuses all the same: the problem stands at the
// number's path, alone, and the walk's earlier findings are dropped with the
// document.
TEST(ReadDescriptionDocument, NumbersNoDoubleHoldsAreOneProblemAtTheirPath) {
    const struct {
        const char* text;
        // The second case also repeats "a", which would be a finding by itself, yet only the
        // number is reported. In the third, "~" is written ~0 and "/" ~1, so x~/y becomes x~0~1y.
        DescriptionProblem problem;
    } cases[] = {
        {"1e400", {"", "the number 1e400 is too large to hold (more than 1.8e308)"}},
        {R"({"a": 1, "a": [0, {"b": -1e309}]})",
         {"/a/1/b", "the number -1e309 is too large to hold (more than 1.8e308)"}},
        {R"({"x~/y": [1e999]})", {"/x~0~1y/0", "the number 1e999 is too large to hold (more than 1.8e308)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto document = cffwrite::readDescriptionDocument(c.text);
        EXPECT_FALSE(document.json);
        EXPECT_EQ(described(document.problems), std::vector<std::string>{cffwrite::describe(c.problem)});
    }
}

// Each listed repeat carries a path as long as the document is deep, so the
// list stops at 100 and one more problem counts the rest; the paths of deep
// values are whole.
TEST(ReadDescriptionDocument, RepeatsPastAHundredAreCountedAndDeepPathsAreWhole) {
    // The closing "last" member only takes up the comma left by the loop.
    std::string repeats = "{";
    for (int i = 0; i < 150; ++i) repeats += "\"m\": " + std::to_string(i) + ", ";
    repeats += "\"last\": 0}";
    const auto document = cffwrite::readDescriptionDocument(repeats);
    // Of 150 members named "m" the first is no repeat, which leaves 149: 100 are listed and one
    // more problem counts the other 49.
    ASSERT_EQ(document.problems.size(), 101U);
    EXPECT_EQ(cffwrite::describe(document.problems[99]), "/m: the member \"m\" occurs more than once in this object");
    EXPECT_EQ(cffwrite::describe(document.problems[100]),
              "49 more members occur more than once in their objects (not listed)");

    // Deep enough that a reader using a stack frame per level would risk running out of stack.
    // Each array holds one element, at index 0, so the path is "/0" 100000 times, 200000
    // characters.
    constexpr std::size_t kDepth = 100000;
    const auto deep = cffwrite::readDescriptionDocument(std::string(kDepth, '[') + "1e400" + std::string(kDepth, ']'));
    ASSERT_EQ(deep.problems.size(), 1U);
    std::string path;
    for (std::size_t i = 0; i < kDepth; ++i) path += "/0";
    EXPECT_EQ(deep.problems[0].path, path);
}

TEST(ReadDescriptionDocument, RepeatedMemberNamesAreReportedWhereTheyOccur) {
    const auto document = cffwrite::readDescriptionDocument(R"({
      "settings": {"Location Model": "a", "x/y": "b", "Location Model": "c"},
      "face_zones": [{"id": 1}, {"id": 2, "name": "a", "name": "b"}],
      "cell_zones": []
    })");
    // Unlike a syntax error or a number too large, a repeat leaves the document usable, with the
    // problems beside it.
    ASSERT_TRUE(document.json);
    // Repeats come in the order of the text, settings before face_zones, not in sorted order.
    // Names are compared within one object only, so the "id" of both face zones is no repeat.
    EXPECT_EQ(described(document.problems),
              (std::vector<std::string>{
                  "/settings/Location Model: the member \"Location Model\" occurs more than once in this object",
                  "/face_zones/1/name: the member \"name\" occurs more than once in this object"}));
}

}  // namespace
