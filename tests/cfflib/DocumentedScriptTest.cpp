/*
 * Runs the h5py script printed in the case file document and checks what the reader makes of its
 * output. documentedScript() cuts the script out from between two marker comments, Python writes
 * documented.h5 with it, and the reader turns that file into calls on a recording sink, which are
 * compared with an expected list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "reader/CommonFileReader.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/runPython.h"
#include "tests/support/OptionalTool.h"

namespace {

// The h5py script of docs/case-file-format.md, without its code fence.
std::string documentedScript() {
    std::ifstream doc(CFF_CASE_FILE_DOC);
    EXPECT_TRUE(doc) << "cannot read " << CFF_CASE_FILE_DOC;
    std::string script;
    std::string line;
    bool inside = false;
    bool found = false;
    while (std::getline(doc, line)) {
        // The marker must be the whole line: a trailing blank would hide it and leave the script
        // empty, which the check on found reports.
        if (line == "<!-- h5py-example:begin -->") {
            inside = found = true;
        } else if (line == "<!-- h5py-example:end -->") {
            inside = false;
        } else if (inside && line.rfind("```", 0) != 0) {
            // getline drops the line break, which Python needs back. Lines that start with a code
            // fence are left out.
            script += line + "\n";
        }
    }
    EXPECT_TRUE(found) << "no h5py example in " << CFF_CASE_FILE_DOC;
    return script;
}

class DocumentedScriptTest : public cfftest::CaseFileTest {};

// The document and the reader cannot drift apart: the file that the
// documented script writes with another HDF5 client builds the model the
// document describes.
TEST_F(DocumentedScriptTest, ScriptWritesAFileTheReaderBuilds) {
    CFF_REQUIRE_TOOL("h5py");
    const std::string output = file("documented.h5");
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), documentedScript(), {output});
    ASSERT_EQ(run.status, 0) << run.output;

    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    // Starts at -1 so that the 0 checked below has to come from buildModel().
    std::int32_t buildStatus = -1;
    EXPECT_TRUE(reader.buildModel(output, sink, buildStatus));
    EXPECT_EQ(buildStatus, 0);
    const std::vector<std::string> expected{
        "addZone(3, inlet, 1, velocity-inlet, 17)",
        "addZone(4, shadow-a, 1, interface, 0)",
        "addZone(9, periodic-b, 1, periodic, -1)",
        "addZone(5, fluid, 2, fluid, -1)",
        "addZone(6, solid, 2, solid, -1)",
        "addFaceCellLink(5, 3, 0)",
        "addFaceCellLink(5, 4, 0)",
        "addFaceCellLink(6, 4, 1)",
        "addZonePair(9, 4, true)",
        "addFaceCellLink(6, 9, 0)",
        "addFaceCellLink(5, 9, 1)",
        "addFaceCellLink(5, 12, 0)",
        "addFaceCellLink(6, 12, 0)",
        "addFaceCellLink(6, 12, 1)",
        "addZonePair(13, 12, false)",
        "setMaxZoneSize(30)",
        "addMarkedZone(6)",
        "addMarkedZone(7)",
    };
    // Compares the order as well as the content, so reordered calls fail here too.
    EXPECT_EQ(sink.calls(), expected);

    std::string text;
    EXPECT_TRUE(reader.readModelSettings(output, text));
    EXPECT_EQ(text, "(location-model (version 1))\n");
}

}  // namespace
