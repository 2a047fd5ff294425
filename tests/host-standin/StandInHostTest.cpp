#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/host-standin/RecordBuild.h"
#include "tests/support/TempDir.h"
#include "tests/support/at.h"

// The built plug-in module against a libLocationModel that a host built from
// its own declaration of gtm::Scanner (another layout, another search). This
// test runs with that library first on LD_LIBRARY_PATH; a child process
// without it builds the same case against the project's own library.

namespace {

using cfftest::at;
using testing::Contains;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

// Every use of the scanner and of the reader's own search: many thread
// records (some zones named only there, periodic partners among them), a
// record 69 and a dual-cell-zones setting with several groups.
zelvor::CaseDescription scannerHeavyCase() {
    constexpr std::int32_t kFaceZones = 24;
    zelvor::CaseDescription description;
    std::string threads;
    for (std::int32_t id = 1; id <= kFaceZones; ++id) {
        zelvor::CaseFaceZone zone;
        zone.id = id;
        const bool namedInSettings = id % 3 == 0;
        const std::string type = id % 4 == 0 ? "periodic" : "wall";
        if (!namedInSettings) {
            zone.name = "face-" + std::to_string(id);
            zone.type = type;
        }
        at(zone.info, CffFaceZoneInfoType::PartnerZone) = id % 2 == 1 ? id + 1 : id - 1;
        at(zone.info, CffFaceZoneInfoType::ReportedValue) = id % 5;
        at(zone.size, CffZoneSizeType::ElementCount) = static_cast<std::uint64_t>(10 * id);
        zone.cells0 = {100 + id % 3};
        if (id % 2 == 0) {
            zone.cells1 = {101};
        }
        description.faceZones.push_back(zone);
        threads += "(39 (" + std::to_string(id) + " " + type + " zone-" + std::to_string(id) + " 1)\n (other 1)\n";
    }
    for (std::int32_t id = 100; id <= 102; ++id) {
        zelvor::CaseCellZone zone;
        zone.id = id;
        zone.name = "cells-" + std::to_string(id);
        zone.type = "fluid";
        at(zone.size, CffZoneSizeType::ElementCount) = static_cast<std::uint64_t>(id);
        description.cellZones.push_back(zone);
    }
    description.settings = {
        {"Thread Variables", threads},
        {"Tavorin Variables", "(x 69 ((a b 102)) (mesh/dual-cell-zones ((a 100 101) (b 7) (c 12 13 14))))"},
        {"Location Model", "origin 0 0 0\n"},
    };
    return description;
}

std::vector<std::string> runWithoutLibraryPath(const std::string& modulePath, const std::string& caseFile) {
    const std::string command = "env -u LD_LIBRARY_PATH '" CFF_RECORD_BUILD "' '" + modulePath + "' '" + caseFile + "'";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " ended with status " << status;
    return lines;
}

TEST(StandInHost, ModuleLooksUpItsLibrariesThroughRunpath) {
    // LD_LIBRARY_PATH comes before a RUNPATH but after an RPATH: with an
    // RPATH the host's own library could never win over ours.
    FILE* const pipe = popen("readelf -d -W '" CFF_PLUGIN_MODULE "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::string dynamic;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        dynamic += static_cast<char>(c);
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_NE(dynamic.find("(RUNPATH)"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("(RPATH)"), std::string::npos) << dynamic;
}

TEST(StandInHost, BuildGivesTheSameSinkCallsAsAgainstOurLibrary) {
    const cfftest::TempDir dir;
    const std::string caseFile = dir.file("scanners.h5");
    zelvor::writeCaseFile(caseFile, scannerHeavyCase());

    const cfftest::RecordedBuild standIn = cfftest::recordBuild(CFF_PLUGIN_MODULE, caseFile);
    ASSERT_EQ(standIn.locationModel, "stand-in") << "LD_LIBRARY_PATH did not put the stand-in first";
    EXPECT_TRUE(standIn.built);
    EXPECT_EQ(standIn.status, 0);

    const cfftest::RecordedBuild ours = cfftest::fromLines(runWithoutLibraryPath(CFF_PLUGIN_MODULE, caseFile));
    ASSERT_EQ(ours.locationModel, "own");
    EXPECT_TRUE(ours.built);
    EXPECT_EQ(ours.status, 0);

    EXPECT_EQ(standIn.calls, ours.calls);
    // The case reaches every scan: a name from the catalogue, a periodic
    // partner from the catalogue, the record 69 id and the dual-cell-zones ids.
    EXPECT_THAT(ours.calls, Contains("addZone(3, zone-3, 1, wall, 3)"));
    EXPECT_THAT(ours.calls, Contains("addZonePair(4, 3, true)"));
    for (const std::int32_t marked : {7, 12, 13, 14, 100, 101, 102}) {
        EXPECT_THAT(ours.calls, Contains("addMarkedZone(" + std::to_string(marked) + ")"));
    }
}

}  // namespace
