/*
 * Builds the JSON description of one case file by walking its zones and settings through a data
 * provider. describeCaseFile checks the file, opens the provider and then lets a Describer read
 * face zones, cell zones and settings in turn. Values at their default are left out, and text that
 * JSON cannot hold is stored as base64. Whatever is thrown on the way leaves as a CaseError,
 * because the whole body runs inside one try block.
 */
#include "tools/report/describeCaseFile.h"

#include <memory>
#include <vector>

#include "cff/getDataProvider.h"
#include "cfflib/casefile/listSettingsBlocks.h"
#include "tools/common/base64.h"
#include "tools/common/utf8.h"
#include "tools/report/checkCaseFile.h"
#include "tools/report/classifyError.h"

namespace cffreport {
namespace {

using nlohmann::ordered_json;

// nlohmann's dump throws by default on a string that is not UTF-8, so such bytes are wrapped: the
// single byte FF becomes {"base64": "/w=="}.
ordered_json textValue(const std::string& bytes) {
    if (cfftools::isValidUtf8(bytes)) return bytes;
    return ordered_json{{"base64", cfftools::base64Encode(bytes)}};
}

// {"kind": value} for the kinds whose value is not 0, the description's default.
template <typename Kind, typename Value, typename Get>
ordered_json kindTable(int count, Get get) {
    // Kinds run from 0 to count - 1 and become decimal string keys, since JSON keys are strings:
    // values 5, 0, 7 give {"0": 5, "2": 7}.
    ordered_json table = ordered_json::object();
    for (int kind = 0; kind < count; ++kind) {
        // Reset for each kind, so a getter that leaves value alone adds no entry instead of
        // repeating the previous one.
        Value value = 0;
        get(static_cast<Kind>(kind), value);
        if (value != 0) table[std::to_string(kind)] = value;
    }
    return table;
}

// Holds references only, so the file name and the provider must outlive it, and the provider must
// already have started reading.
class Describer {
public:
    Describer(const std::string& fileName, zelvor::CffFileProvider& provider)
        : fileName_(fileName), provider_(provider) {}

    ordered_json zones(zelvor::CffZoneClass zoneClass) {
        std::vector<std::int32_t> ids;
        provider_.listZoneIds(zoneClass, ids);
        // Starting from an array makes a file without zones give [] rather than null.
        ordered_json zones = ordered_json::array();
        for (const auto id : ids) zones.push_back(zone(zoneClass, id));
        return zones;
    }

    ordered_json settings() {
        const auto names = zelvor::listSettingsBlocks(fileName_);
        // The provider has already opened this file by now, so a listing that fails is put down to
        // a change in between.
        if (!names) throw caseError(ErrorKind::Changed, fileName_, "the file changed while it was read");
        ordered_json blocks = ordered_json::object();
        for (const auto& name : *names) {
            // The name becomes an object key, which has no base64 form as the text below does, so
            // the whole description is given up.
            if (!cfftools::isValidUtf8(name)) {
                throw caseError(ErrorKind::Other, fileName_,
                                "a settings block name is not UTF-8, which a case description cannot hold");
            }
            std::string text;
            provider_.readSettingsText(0, name, text, zelvor::CffBase::_defaultSettingsPath);
            blocks[name] = textValue(text);
        }
        return blocks;
    }

private:
    ordered_json zone(zelvor::CffZoneClass zoneClass, std::int32_t id) {
        const bool face = zoneClass == zelvor::CffZoneClass::Face;
        ordered_json zone;
        zone["id"] = id;
        std::string name;
        std::string type;
        provider_.getZoneStringInfo(id, zelvor::CffZoneStringInfoType::Name, name);
        provider_.getZoneStringInfo(id, zelvor::CffZoneStringInfoType::Type, type);
        if (!name.empty()) zone["name"] = textValue(name);
        if (!type.empty()) zone["type"] = textValue(type);

        // The two getters take different enum types, so each branch has its own kindTable
        // instantiation; both yield the same JSON type.
        ordered_json info =
            face ? kindTable<zelvor::CffFaceZoneInfoType, std::int32_t>(
                       zelvor::kFaceZoneInfoCount,
                       [&](auto kind, std::int32_t& value) { provider_.getFaceZoneInfo(id, kind, value); })
                 : kindTable<zelvor::CffCellZoneInfoType, std::int32_t>(
                       zelvor::kCellZoneInfoCount,
                       [&](auto kind, std::int32_t& value) { provider_.getCellZoneInfo(id, kind, value); });
        if (!info.empty()) zone["info"] = std::move(info);
        ordered_json size = kindTable<zelvor::CffZoneSizeType, std::uint64_t>(
            zelvor::kZoneSizeCount,
            [&](auto kind, std::uint64_t& value) { provider_.getZoneSizeInfo(id, kind, value); });
        if (!size.empty()) zone["size"] = std::move(size);

        if (face) {
            std::vector<std::int32_t> cells;
            provider_.getFaceCellZone0Ids(id, cells);
            if (!cells.empty()) zone["cells0"] = cells;
            // Emptied so that no id from side 0 can turn up under cells1.
            cells.clear();
            provider_.getFaceCellZone1Ids(id, cells);
            if (!cells.empty()) zone["cells1"] = cells;
        }
        return zone;
    }

    const std::string& fileName_;
    zelvor::CffFileProvider& provider_;
};

}  // namespace

ordered_json describeCaseFile(const std::string& fileName) {
    try {
        // Runs before the provider is made, so that a missing file or a directory is reported with
        // the system's reason and not as an HDF5 problem.
        checkCaseFile(fileName);
        const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(fileName));
        if (!provider || !provider->startReading(fileName, zelvor::CffDataClass::Case)) {
            throw unreadableCaseFile(fileName);
        }
        Describer describer(fileName, *provider);
        ordered_json description;
        description["face_zones"] = describer.zones(zelvor::CffZoneClass::Face);
        description["cell_zones"] = describer.zones(zelvor::CffZoneClass::Cell);
        description["settings"] = describer.settings();
        return description;
    } catch (...) {
        // A CaseError thrown above, such as the one from unreadableCaseFile, comes back from
        // classifyError with its kind and message unchanged.
        throw classifyError(fileName, std::current_exception());
    }
}

}  // namespace cffreport
