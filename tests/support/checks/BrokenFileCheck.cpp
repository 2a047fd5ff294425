/*
 * Runs one file through the provider and then through the reader, and reports the first broken
 * expectation as text, where an empty string means that all held. Live providers and open HDF5
 * objects are counted before and after, once the locals of both checks are gone. Exceptions that
 * the handlers here do not name pass through to the caller.
 */
#include "tests/support/checks/BrokenFileCheck.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/hdf/Hdf5Diagnostics.h"
#include "reader/CommonFileReader.h"
#include "reader/SettingsBlocks.h"

namespace cfftest {
namespace {

using zelvor::CffFormatError;

// A CffFormatError is only acceptable when it says which file and which
// dataset broke the layout.
std::string checkFormatError(const CffFormatError& error, const std::string& path, const std::string& where) {
    const std::string message = error.what();
    // This test has to come first: searching for an empty dataset name succeeds in any message, so
    // the last test would let it pass.
    if (error.dataset().empty()) {
        return where + ": CffFormatError without a dataset: " + message;
    }
    if (message.find(path) == std::string::npos) {
        return where + ": CffFormatError does not name the file: " + message;
    }
    if (message.find(error.dataset()) == std::string::npos) {
        return where + ": CffFormatError does not name the dataset " + error.dataset() + ": " + message;
    }
    return {};
}

// Every query over every listed zone; a provider that reported an error
// must still answer. Settings blocks are read on request, so damaged block
// data may raise a CffFormatError then; it must name the block.
std::string queryEverything(zelvor::CffFileProvider& provider, const std::string& path) {
    // The answers are not looked at; the point is that the calls return. Only the settings reads
    // stand in a try block, so a CffFormatError from a zone query leaves the whole check.
    std::vector<std::int32_t> ids;
    for (auto zoneClass : {zelvor::CffZoneClass::Face, zelvor::CffZoneClass::Cell}) {
        provider.listZoneIds(zoneClass, ids);
        for (std::int32_t id : ids) {
            std::int32_t value = 0;
            std::uint64_t size = 0;
            std::string text;
            std::vector<std::int32_t> cells;
            // The zone's class is ignored on purpose of coverage: a face id is also put through
            // the cell queries and a cell id through the face queries.
            for (int kind = 0; kind < zelvor::kFaceZoneInfoCount; ++kind) {
                provider.getFaceZoneInfo(id, static_cast<zelvor::CffFaceZoneInfoType>(kind), value);
            }
            for (int kind = 0; kind < zelvor::kCellZoneInfoCount; ++kind) {
                provider.getCellZoneInfo(id, static_cast<zelvor::CffCellZoneInfoType>(kind), value);
            }
            for (int kind = 0; kind < zelvor::kZoneSizeCount; ++kind) {
                provider.getZoneSizeInfo(id, static_cast<zelvor::CffZoneSizeType>(kind), size);
            }
            provider.getZoneStringInfo(id, zelvor::CffZoneStringInfoType::Name, text);
            provider.getZoneStringInfo(id, zelvor::CffZoneStringInfoType::Type, text);
            provider.getFaceCellZone0Ids(id, cells);
            provider.getFaceCellZone1Ids(id, cells);
        }
    }
    std::string text;
    for (const char* block : {gtm::import::kLocationModelBlock, gtm::import::kThreadVariablesBlock,
                              gtm::import::kTavorinVariablesBlock, "no such block"}) {
        // Inside the loop, so that one damaged block does not keep the remaining names from being
        // read.
        try {
            provider.readSettingsText(0, block, text, zelvor::CffBase::_defaultSettingsPath);
        } catch (const CffFormatError& error) {
            if (std::string failure = checkFormatError(error, path, "readSettingsText"); !failure.empty()) {
                return failure;
            }
        }
    }
    return {};
}

std::string checkProvider(const std::string& path) {
    // Destroyed when this function returns, which is before checkBrokenFile compares the live
    // count.
    std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(path));
    if (!provider) {
        return "getDataProvider returned null";
    }
    // Two flags tell three outcomes apart: true, false and an exception. Only a plain false
    // requires empty answers further down.
    bool opened = false;
    bool rejected = false;
    try {
        opened = provider->startReading(path, zelvor::CffDataClass::Case);
    } catch (const CffFormatError& error) {
        if (std::string failure = checkFormatError(error, path, "startReading"); !failure.empty()) {
            return failure;
        }
        rejected = true;
    }
    // Whatever startReading made of the file, every query must still answer;
    // after a false result with empty outputs.
    if (std::string failure = queryEverything(*provider, path); !failure.empty()) {
        return failure;
    }
    if (!opened && !rejected) {
        // Both outputs start out filled, so a query that leaves its output untouched is caught as
        // well as one that returns data.
        std::vector<std::int32_t> ids{99};
        provider->listZoneIds(zelvor::CffZoneClass::Face, ids);
        std::string text = "left over";
        provider->readSettingsText(0, gtm::import::kLocationModelBlock, text, zelvor::CffBase::_defaultSettingsPath);
        if (!ids.empty() || !text.empty()) {
            return "startReading returned false but the provider still answers with data";
        }
    }
    return {};
}

std::string checkReader(const std::string& path) {
    gtm::import::CommonFileReader reader;
    gtm::host::RecordingSink sink;
    // Starts at a value other than 0, so a build that never sets the status is noticed.
    std::int32_t status = -1;
    try {
        reader.buildModel(path, sink, status);
    } catch (const CffFormatError& error) {
        if (std::string failure = checkFormatError(error, path, "buildModel"); !failure.empty()) {
            return failure;
        }
    } catch (const std::invalid_argument& error) {
        // A flip inside a settings block may make a scan read a bad number.
        if (std::string(error.what()) != "invalid stoi argument") {
            return std::string("buildModel raised invalid_argument: ") + error.what();
        }
    } catch (const std::out_of_range& error) {
        // Compared with the exact text, so that only a number too large for stoi passes; an
        // out_of_range from elsewhere, such as a bad substring position, is a finding.
        if (std::string(error.what()) != "stoi argument out of range") {
            return std::string("buildModel raised out_of_range: ") + error.what();
        }
    }
    // Also reached after a tolerated exception, so buildModel must have set the status to 0 even
    // when it then throws.
    if (status != 0) {
        return "buildModel left the status at " + std::to_string(status);
    }
    // The same reader goes on to the settings read even if its build threw, which shows that a
    // failed build leaves it usable.
    std::string text;
    try {
        reader.readModelSettings(path, text);
    } catch (const CffFormatError& error) {
        return checkFormatError(error, path, "readModelSettings");
    }
    return {};
}

}  // namespace

std::string checkBrokenFile(const std::string& path) {
    // Counts are compared with these starting values and not with zero, so whatever the caller
    // already holds open does not matter.
    const std::size_t providersBefore = zelvor::CffFileProvider::liveCount();
    const std::size_t objectsBefore = zelvor::openHdf5ObjectCount();
    std::string failure = checkProvider(path);
    if (failure.empty()) {
        failure = checkReader(path);
    }
    // The leak tests run only without an earlier finding, so the first cause is what gets
    // reported.
    if (failure.empty() && zelvor::CffFileProvider::liveCount() != providersBefore) {
        failure = "a provider stayed alive";
    }
    if (failure.empty() && zelvor::openHdf5ObjectCount() != objectsBefore) {
        failure = std::to_string(zelvor::openHdf5ObjectCount() - objectsBefore) + " HDF5 objects stayed open";
    }
    return failure;
}

}  // namespace cfftest
