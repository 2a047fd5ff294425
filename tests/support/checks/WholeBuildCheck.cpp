/*
 * Writes a case file from fixed zones and fuzzed settings texts, builds a model from it and
 * compares the recorded sink calls with a list worked out from the reference functions. The input
 * is split in two: the first text supplies names, types and periodic flags through the catalogue,
 * the second supplies the marked zones and the location model settings. Status, error, return
 * value and the number of live providers are checked as well, and the same file is then read once
 * more for its settings alone.
 */
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cfflib/writer/CaseDescription.h"
#include "cfflib/writer/writeCaseFile.h"
#include "reader/CommonFileReader.h"
#include "reader/SettingsBlocks.h"
#include "tests/support/checks/Checks.h"
#include "tests/support/checks/Describe.h"
#include "tests/support/checks/FuzzInput.h"
#include "tests/support/checks/ReferenceCatalogue.h"
#include "tests/support/checks/ReferenceScans.h"

namespace cffcheck {
namespace {

using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneSizeType;

// Only these three info columns and the element count are set; the others keep what CaseFaceZone
// starts with. cells0 and cells1 become the links of side 0 and side 1.
zelvor::CaseFaceZone faceZone(std::int32_t id, std::string name, std::string type, std::int32_t excluded,
                              std::int32_t partner, std::int32_t value, std::uint64_t size,
                              std::vector<std::int32_t> cells0, std::vector<std::int32_t> cells1) {
    zelvor::CaseFaceZone zone;
    zone.id = id;
    zone.name = std::move(name);
    zone.type = std::move(type);
    zone.info[static_cast<std::size_t>(CffFaceZoneInfoType::Excluded)] = excluded;
    zone.info[static_cast<std::size_t>(CffFaceZoneInfoType::PartnerZone)] = partner;
    zone.info[static_cast<std::size_t>(CffFaceZoneInfoType::ReportedValue)] = value;
    zone.size[static_cast<std::size_t>(CffZoneSizeType::ElementCount)] = size;
    zone.cells0 = std::move(cells0);
    zone.cells1 = std::move(cells1);
    return zone;
}

zelvor::CaseCellZone cellZone(std::int32_t id, std::string name, std::string type, std::int32_t excluded,
                              std::uint64_t size) {
    zelvor::CaseCellZone zone;
    zone.id = id;
    zone.name = std::move(name);
    zone.type = std::move(type);
    zone.info[static_cast<std::size_t>(CffCellZoneInfoType::Excluded)] = excluded;
    zone.size[static_cast<std::size_t>(CffZoneSizeType::ElementCount)] = size;
    return zone;
}

// Zones whose names, types and partners lean on the catalogue: face zone 3
// has a type but no name, cell zone 5 has neither, the partners 8 and 9 get
// their periodic flag from the catalogue alone, and one zone of each class is
// excluded.
zelvor::CaseDescription fixedZones() {
    zelvor::CaseDescription description;
    // Excluded is 0, -1 and 1 here. Zones 3 and 8 are expected in the sink and zone 4 is not, so
    // -1 does not exclude a zone.
    description.faceZones = {
        faceZone(3, "", "wall", 0, 8, 11, 7, {5}, {}),
        faceZone(8, "outlet", "pressure-outlet", -1, 3, -4, 12, {9}, {5, 5}),
        faceZone(4, "", "", 1, 9, 0, 100, {9}, {}),
    };
    // Zone 6 is excluded and has the largest size, 1000, yet the expected maximum is the 40 of
    // zone 5. An excluded zone that slips into the maximum therefore shows at once.
    description.cellZones = {
        cellZone(5, "", "", 0, 40),
        cellZone(9, "core", "fluid", -1, 2),
        cellZone(6, "", "", 2, 1000),
    };
    return description;
}

// The line helpers must spell a call just as RecordingSink records it, since the calls are
// compared as strings.
std::string zoneLine(std::int32_t id, const std::string& name, int kind, const std::string& type, int value) {
    return "addZone(" + std::to_string(id) + ", " + name + ", " + std::to_string(kind) + ", " + type + ", " +
           std::to_string(value) + ")";
}

std::string linkLine(std::int32_t cell, std::int32_t face, int side) {
    return "addFaceCellLink(" + std::to_string(cell) + ", " + std::to_string(face) + ", " + std::to_string(side) + ")";
}

std::string pairLine(std::int32_t partner, std::int32_t face, bool periodic) {
    return "addZonePair(" + std::to_string(partner) + ", " + std::to_string(face) + ", " +
           (periodic ? "true" : "false") + ")";
}

// The sink calls that the rules give for fixedZones() with these blocks, up
// to and including setMaxZoneSize.
std::vector<std::string> expectedZoneCalls(const CatalogueMap& catalogue) {
    // An id that the catalogue lacks gives an empty string, which is then the name or type
    // expected in the call.
    auto nameOf = [&](std::int32_t id) {
        const auto entry = catalogue.find(id);
        return entry == catalogue.end() ? std::string() : entry->second.first;
    };
    auto typeOf = [&](std::int32_t id) {
        const auto entry = catalogue.find(id);
        return entry == catalogue.end() ? std::string() : entry->second.second;
    };
    // The order counts: face zones, cell zones, then for each face zone its links of side 0, those
    // of side 1 and its pair, and the maximum last. Face zone 8 lists cell 5 twice and so gives
    // the same link twice. Zones 3 and 8 name each other as partners, but their pair appears once,
    // with zone 3. Zone 4 is excluded from addZone and still gives its link and pair.
    return {
        zoneLine(3, nameOf(3), 1, "wall", 11),
        zoneLine(8, "outlet", 1, "pressure-outlet", -4),
        zoneLine(5, nameOf(5), 2, typeOf(5), -1),
        zoneLine(9, "core", 2, "fluid", -1),
        linkLine(5, 3, 0),
        pairLine(8, 3, catalogue.count(8) != 0 && typeOf(8) == "periodic"),
        linkLine(9, 8, 0),
        linkLine(5, 8, 1),
        linkLine(5, 8, 1),
        linkLine(9, 4, 0),
        pairLine(9, 4, catalogue.count(9) != 0 && typeOf(9) == "periodic"),
        "setMaxZoneSize(40)",
    };
}

// Turning an error into text lets two exceptions be compared by type and message, with "no error"
// as just another value.
std::string errorOf(const std::exception_ptr& error) {
    if (!error) {
        return "no error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::invalid_argument& e) {
        return "invalid_argument(" + quoted(e.what()) + ")";
    } catch (const std::out_of_range& e) {
        return "out_of_range(" + quoted(e.what()) + ")";
    } catch (const std::exception& e) {
        return "exception(" + quoted(e.what()) + ")";
    } catch (...) {
        return "a non-standard exception";
    }
}

}  // namespace

std::string checkWholeBuild(const std::uint8_t* data, std::size_t size, const std::string& directory) {
    FuzzInput in(data, size);
    // The order of these reads matters: the two-byte number sets the length asked for the first
    // text, and whatever remains becomes the second.
    const std::string threadText = in.take(in.twoBytes());
    const std::string tavorinText = in.rest();
    const std::string inputs = "Thread Variables " + quoted(threadText) + ", Tavorin Variables " + quoted(tavorinText);

    zelvor::CaseDescription description = fixedZones();
    // The second text is stored in two blocks, so the build reads it for marked zones and
    // readModelSettings can be held against the same string below.
    description.settings = {{gtm::import::kThreadVariablesBlock, threadText},
                            {gtm::import::kTavorinVariablesBlock, tavorinText},
                            {gtm::import::kLocationModelBlock, tavorinText}};
    const std::string file = directory + "/case.h5";
    // Both string forms of the zone columns, chosen by the input's length so
    // that the same bytes always make the same file.
    const zelvor::ZoneStringForm form =
        size % 2 == 0 ? zelvor::ZoneStringForm::Fixed : zelvor::ZoneStringForm::Variable;
    zelvor::writeCaseFile(file, description, form);

    std::vector<std::string> expected = expectedZoneCalls(referenceCatalogue(threadText));
    // The marked ids are added only after both scans have finished. If either throws, the expected
    // list ends with setMaxZoneSize and holds no addMarkedZone call at all.
    std::exception_ptr expectedError;
    try {
        IdSet marked;
        referenceRecord69Zone(tavorinText, marked);
        referenceDualCellZones(tavorinText, marked);
        for (std::int32_t id : marked) {
            expected.push_back("addMarkedZone(" + std::to_string(id) + ")");
        }
    } catch (...) {
        expectedError = std::current_exception();
    }

    // The count is compared with its value before the build, not with zero, so providers that are
    // alive elsewhere do not disturb the check.
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();
    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    // A start value other than 0 shows whether buildModel sets the status. It has to be 0
    // afterwards even when the build threw.
    std::int32_t status = -7;
    std::exception_ptr error;
    bool result = false;
    try {
        result = reader.buildModel(file, sink, status);
    } catch (...) {
        error = std::current_exception();
    }
    if (zelvor::CffFileProvider::liveCount() != providersBefore) {
        return "buildModel with " + inputs + " left a provider alive";
    }
    if (status != 0) {
        return "buildModel with " + inputs + " left the status at " + std::to_string(status);
    }
    if (errorOf(error) != errorOf(expectedError)) {
        return "buildModel with " + inputs + " ended with " + errorOf(error) + ", the rules end with " +
               errorOf(expectedError);
    }
    if (!error && !result) {
        return "buildModel with " + inputs + " returned false on a valid file";
    }
    // The calls are compared after an expected error too, so the sink must have received the zone
    // calls before the exception.
    if (sink.calls() != expected) {
        return "buildModel with " + inputs + " reported " + describe(sink.calls()) + ", the rules give " +
               describe(expected);
    }

    // The old content must be gone afterwards, even when the stored text is empty; in that case
    // the return value has to be false.
    std::string settings = "left over";
    const bool found = reader.readModelSettings(file, settings);
    if (settings != tavorinText || found != !tavorinText.empty()) {
        return "readModelSettings with Location Model " + quoted(tavorinText) + " gave " + quoted(settings);
    }
    if (zelvor::CffFileProvider::liveCount() != providersBefore) {
        return "readModelSettings left a provider alive";
    }
    return {};
}

}  // namespace cffcheck
