#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

// The built plug-in module against a second CFF library, written from nothing
// but the provider interface: it appends to an output where it has a value
// and leaves the output as it is where it has none, and logs every call with
// the state of its outputs. A child process runs each reader call with that
// library first on LD_LIBRARY_PATH.

namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

struct ReaderCall {
    std::vector<std::string> printed;  // what the child printed, its first line dropped
    std::vector<std::string> providerCalls;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Writes description as the case file, runs operation ("build" or
// "settings") on it in a child against the stand-in library, and reads back
// what the child printed and the library's log of calls.
ReaderCall runAgainstStandIn(const std::string& operation, const std::string& description) {
    const cfftest::TempDir dir;
    const std::string caseFile = dir.file("case.txt");
    cfftest::writeFileBytes(caseFile, description);
    const std::string command = "env LD_LIBRARY_PATH='" CFF_STANDIN_LIBRARY_DIR "' '" CFF_STANDIN_RECORD
                                "' '" CFF_PLUGIN_MODULE "' " +
                                operation + " '" + caseFile + "'";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        output += static_cast<char>(c);
    }
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " ended with status " << status;

    ReaderCall call;
    call.printed = linesOf(output);
    if (call.printed.empty() || call.printed.front() != "CFF library: stand-in") {
        ADD_FAILURE() << "the module did not load the stand-in CFF library:\n" << output;
    } else {
        call.printed.erase(call.printed.begin());
    }
    call.providerCalls = linesOf(cfftest::readFileText(caseFile + ".calls"));
    return call;
}

// The provider calls whose output was not empty when the call came, and
// those that did not pass the library's own settings path back.
std::vector<std::string> callsWithFilledOutputs(const std::vector<std::string>& calls) {
    std::vector<std::string> filled;
    for (const std::string& call : calls) {
        const std::size_t output = call.find(" out=");
        if (output == std::string::npos) {
            continue;
        }
        const std::string state = call.substr(output + 5);
        const bool isSettingsRead = call.rfind("readSettingsText ", 0) == 0;
        if ((state != "\"\"" && state != "[]") ||
            (isSettingsRead && call.find(" \"/stand-in/settings\" out=") == std::string::npos)) {
            filled.push_back(call);
        }
    }
    return filled;
}

// The provider is made first and deleted last, and no output it got held
// anything.
void expectProviderCallsClean(const std::vector<std::string>& calls) {
    ASSERT_FALSE(calls.empty()) << "the stand-in logged no call";
    EXPECT_EQ(calls.front(), "getDataProvider");
    EXPECT_EQ(calls.back(), "delete");
    EXPECT_THAT(callsWithFilledOutputs(calls), IsEmpty());
}

struct BuildCase {
    const char* name;
    const char* description;
    std::vector<std::string> expected;  // the sink's calls, then the outcome
};

const BuildCase kBuildCases[] = {
    {"ZoneWithoutNameOrType",
     // Zone 2 has neither name nor type: both come from the catalogue. Zone
     // 3's record carries lists of settings that only "Tavorin Variables"
     // may give, and there is no such block.
     "face 1 name=n1 type=t1 size=4\n"
     "face 2 size=6\n"
     "block Thread Variables\n"
     "(39 (1 wall w1))\n"
     "(39 (2 wall w2))\n"
     "(39 (3 interior int-3 1 (69 (x (a b 5))) (mesh/dual-cell-zones ((c 7)))))\n"
     "end\n",
     {"addZone(1, n1, 1, t1, 0)", "addZone(2, w2, 1, wall, 0)", "setMaxZoneSize(6)", "returns true, status 0"}},
    {"EveryOutputOfTheBuild",
     // Names and types from the provider, from the catalogue and from both;
     // side lists with duplicates, an absent one after a full one; partners
     // periodic, not periodic, not catalogued and smaller; an excluded face
     // zone and an excluded cell zone; ids from both scans.
     "face 1 name=inlet type=velocity-inlet size=10 value=3 partner=2 side0=5\n"
     "face 2 name=left size=4 partner=12 side0=5,5 side1=6\n"
     "face 3 type=wall size=8 value=1 partner=4 side0=6 side1=5\n"
     "face 4 size=50 excluded=1 partner=3 side0=6\n"
     "cell 5 name=core type=fluid size=12\n"
     "cell 6 size=20 excluded=1\n"
     "cell 11 size=3\n"
     "block Thread Variables\n"
     "(39 (2 symmetry left-tv))\n"
     "(39 (3 wall right-3))\n"
     "(39 (4 periodic per-4))\n"
     "(39 (11 solid fin 1 ((material aluminium) (69 (x (a b 30))))))\n"
     "end\n"
     "block Tavorin Variables\n"
     "(rp (69 (x (12 fluid 5 1)) (mesh/dual-cell-zones ((a 11 5) (b 6)))))\n"
     "end\n",
     {"addZone(1, inlet, 1, velocity-inlet, 3)",
      "addZone(2, left, 1, symmetry, 0)",
      "addZone(3, right-3, 1, wall, 1)",
      "addZone(5, core, 2, fluid, -1)",
      "addZone(11, fin, 2, solid, -1)",
      "addFaceCellLink(5, 1, 0)",
      "addZonePair(2, 1, false)",
      "addFaceCellLink(5, 2, 0)",
      "addFaceCellLink(5, 2, 0)",
      "addFaceCellLink(6, 2, 1)",
      "addZonePair(12, 2, false)",
      "addFaceCellLink(6, 3, 0)",
      "addFaceCellLink(5, 3, 1)",
      "addZonePair(4, 3, true)",
      "addFaceCellLink(6, 4, 0)",
      "setMaxZoneSize(12)",
      "addMarkedZone(5)",
      "addMarkedZone(6)",
      "addMarkedZone(11)",
      "returns true, status 0"}},
    {"DualCellZonesScanRaises",
     // The catalogue's text holds a setting that converts; the solver
     // settings' own does not.
     "face 1 name=a type=wall size=2 side1=4\n"
     "cell 4 name=c type=fluid size=3\n"
     "block Thread Variables\n"
     "(39 (1 wall a 1 ((mesh/dual-cell-zones ((t 9))))))\n"
     "end\n"
     "block Tavorin Variables\n"
     "(mesh/dual-cell-zones ((a 3 x)))\n"
     "end\n",
     {"addZone(1, a, 1, wall, 0)", "addZone(4, c, 2, fluid, -1)", "addFaceCellLink(4, 1, 1)", "setMaxZoneSize(3)",
      "throws invalid_argument \"invalid stoi argument\", status 0"}},
    {"Record69ScanRaises",
     "cell 4 name=c type=fluid size=3\n"
     "block Thread Variables\n"
     "(39 (4 fluid c 1 (69 (x (1 2 3)))))\n"
     "end\n"
     "block Tavorin Variables\n"
     "(69 (x (1 2 2147483648)) (mesh/dual-cell-zones ((a 4))))\n"
     "end\n",
     {"addZone(4, c, 2, fluid, -1)", "setMaxZoneSize(3)",
      "throws out_of_range \"stoi argument out of range\", status 0"}},
};

void PrintTo(const BuildCase& buildCase, std::ostream* out) { *out << buildCase.name; }

class BuildAgainstStandIn : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildAgainstStandIn, GivesTheExpectedSinkCallsAndHandsOverEmptyOutputs) {
    const BuildCase& buildCase = GetParam();
    const ReaderCall call = runAgainstStandIn("build", buildCase.description);
    EXPECT_THAT(call.printed, ElementsAreArray(buildCase.expected));
    expectProviderCallsClean(call.providerCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildAgainstStandIn, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase>& param) { return std::string(param.param.name); });

TEST(BuildAgainstStandIn, EveryKindOfOutputIsHandedOver) {
    // The check of empty outputs means something only for calls that are
    // made: a build of the richest case hands over every kind of output, and
    // lists both classes of zones.
    const ReaderCall call = runAgainstStandIn("build", kBuildCases[1].description);
    std::set<std::string> handedOver;
    for (const std::string& line : call.providerCalls) {
        const std::size_t output = line.find(" out=");
        if (output != std::string::npos) {
            const std::string operation = line.substr(0, line.find(' '));
            handedOver.insert(operation == "listZoneIds" ? line.substr(0, output) : operation);
        }
    }
    EXPECT_THAT(handedOver, ElementsAreArray({"getFaceCellZone0Ids", "getFaceCellZone1Ids", "getZoneStringInfo",
                                              "listZoneIds 2", "listZoneIds 3", "readSettingsText"}));
}

struct SettingsCase {
    const char* name;
    const char* description;
    const char* expected;
};

const SettingsCase kSettingsCases[] = {
    {"BlockPresent",
     "face 1 name=a type=wall\n"
     "block Location Model\n"
     "origin 0 0 0\n"
     "scale 2\n"
     "end\n",
     "returns true, text \"origin 0 0 0\\nscale 2\\n\""},
    {"BlockAbsent",
     "block Thread Variables\n"
     "(39 (1 wall a))\n"
     "end\n",
     "returns false, text \"\""},
};

void PrintTo(const SettingsCase& settingsCase, std::ostream* out) { *out << settingsCase.name; }

class SettingsAgainstStandIn : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsAgainstStandIn, GivesTheBlockAloneAndHandsOverAnEmptyText) {
    // The caller's string holds text of its own before the call.
    const SettingsCase& settingsCase = GetParam();
    const ReaderCall call = runAgainstStandIn("settings", settingsCase.description);
    EXPECT_THAT(call.printed, ElementsAreArray({settingsCase.expected}));
    expectProviderCallsClean(call.providerCalls);
    EXPECT_THAT(call.providerCalls,
                testing::Contains("readSettingsText 0 \"Location Model\" \"/stand-in/settings\" out=\"\""));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsAgainstStandIn, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SettingsCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
