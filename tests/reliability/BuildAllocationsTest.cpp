// The build makes no C++ allocation per zone: its names, types and side
// lists are reused from zone to zone and its catalogue is flat. Counted
// through the replaced operator new of this binary; libhdf5's own mallocs
// are not counted.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cff-location-model/IModelSink.h"
#include "cfflib/writer/writeCaseFile.h"
#include "reader/CommonFileReader.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/TempDir.h"

namespace {

using cfftest::FailingAllocations;

// Takes every call and keeps nothing, so the sink allocates nothing itself.
class DiscardingSink : public gtm::IModelSink {
public:
    void beginModel(const std::string&) override {}
    void addZone(std::int32_t, const std::string&, std::int32_t, const std::string&, std::int32_t) override { ++zones; }
    void addMarkedZone(std::int32_t) override {}
    void setMaxZoneSize(std::int32_t) override {}
    void addZonePair(std::int32_t, std::int32_t, bool) override {}
    void addFaceCellLink(std::int32_t, std::int32_t, std::int32_t) override {}

    std::size_t zones = 0;
};

// zones face zones and as many cell zones, with names and types too long for
// short-string storage, a third of them left to the thread records, one to
// three cells a side and partner pairs.
zelvor::CaseDescription caseOfZones(std::int32_t zones) {
    const std::string longPart = "-with-a-name-longer-than-any-short-string";
    zelvor::CaseDescription description;
    std::string threads;
    for (std::int32_t i = 1; i <= zones; ++i) {
        zelvor::CaseFaceZone face;
        face.id = i;
        face.name = i % 3 == 0 ? "" : "face" + longPart + std::to_string(i);
        face.type = i % 3 == 1 ? "" : "interior" + longPart;
        face.info[static_cast<std::size_t>(zelvor::CffFaceZoneInfoType::PartnerZone)] = i % 2 == 1 ? i + 1 : i - 1;
        for (std::int32_t k = 0; k <= i % 3; ++k) {
            face.cells0.push_back(zones + 1 + (i + k) % zones);
            face.cells1.push_back(zones + 1 + (i * 7 + k) % zones);
        }
        description.faceZones.push_back(face);
        zelvor::CaseCellZone cell;
        cell.id = zones + i;
        cell.name = i % 3 == 0 ? "" : "cell" + longPart + std::to_string(i);
        cell.type = "fluid" + longPart;
        description.cellZones.push_back(cell);
        threads += "(39 (" + std::to_string(i) + " periodic thread" + longPart + std::to_string(i) + " 1))\n";
        threads += "(39 (" + std::to_string(zones + i) + " fluid cell-thread" + longPart + " 1))\n";
    }
    description.settings = {{"Thread Variables", threads},
                            {"Tavorin Variables", "(69 (fluid (5 fluid " + std::to_string(zones + 1) + " 1)))"}};
    return description;
}

// C++ allocations of one build of the case of `zones` zones.
std::size_t allocationsOfBuild(const cfftest::TempDir& directory, std::int32_t zones) {
    const std::string path = directory.file("case-" + std::to_string(zones) + ".h5");
    zelvor::writeCaseFile(path, caseOfZones(zones));
    gtm::import::CommonFileReader reader;
    DiscardingSink sink;
    std::int32_t status = -1;
    const std::size_t before = FailingAllocations::made();
    EXPECT_TRUE(reader.buildModel(path, sink, status));
    const std::size_t made = FailingAllocations::made() - before;
    EXPECT_EQ(sink.zones, static_cast<std::size_t>(2 * zones));
    return made;
}

TEST(BuildAllocations, TenTimesTheZonesCostNoAllocationPerZone) {
    const cfftest::TempDir directory;
    constexpr std::int32_t kSmall = 500;
    constexpr std::int32_t kLarge = 5000;
    const std::size_t small = allocationsOfBuild(directory, kSmall);
    const std::size_t large = allocationsOfBuild(directory, kLarge);
    // Growing buffers double, so ten times the zones add a few allocations
    // per buffer; one allocation per zone would add 9,000 here.
    EXPECT_LT(large, small + 200) << small << " allocations for " << kSmall << " zones, " << large << " for " << kLarge;
}

}  // namespace
