#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cff/CffBase.h"
#include "cff/CffCellZoneInfoType.h"
#include "cff/CffDataClass.h"
#include "cff/CffFaceZoneInfoType.h"
#include "cff/CffFileProvider.h"
#include "cff/CffZoneClass.h"
#include "cff/CffZoneSizeType.h"
#include "cff/getDataProvider.h"
#include "reader/CellZoneScans.h"
#include "reader/CommonFileReader.h"
#include "reader/MarkedZoneSet.h"
#include "reader/SettingsBlocks.h"
#include "reader/ZoneCatalogue.h"
#include "reader/readZoneNameAndType.h"

namespace gtm::import {
namespace {

using zelvor::CffBase;
using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneClass;
using zelvor::CffZoneSizeType;

constexpr std::int32_t kCellZoneValue = -1;
constexpr std::string_view kPeriodicType = "periodic";

// The sink carries sizes as signed 32-bit values; a larger zone counts as the
// largest size it can carry, so the maximum never understates a real zone.
std::int32_t sinkSize(std::uint64_t size) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(size > largest ? largest : size);
}

void foldZoneSize(const CffBase& provider, std::int32_t zoneId, std::int32_t& maximum) {
    std::uint64_t size = 0;
    provider.getZoneSizeInfo(zoneId, CffZoneSizeType::ElementCount, size);
    const std::int32_t counted = sinkSize(size);
    if (counted > maximum) {
        maximum = counted;
    }
}

// Looks up catalogue entries for ids that mostly ascend, as the zone lists
// do: the entry after the one found before is checked first, a step through
// nodes that were allocated in the same order, instead of a descent through
// the whole tree for every zone.
class CatalogueCursor {
public:
    explicit CatalogueCursor(const ZoneCatalogue& catalogue) : catalogue_(catalogue), at_(catalogue.begin()) {}

    const ZoneCatalogue::mapped_type* find(std::int32_t id) {
        if (at_ == catalogue_.end() || at_->first > id) {
            at_ = catalogue_.lower_bound(id);
        } else if (at_->first < id) {
            ++at_;
            if (at_ != catalogue_.end() && at_->first < id) {
                at_ = catalogue_.lower_bound(id);
            }
        }
        return at_ != catalogue_.end() && at_->first == id ? &at_->second : nullptr;
    }

private:
    const ZoneCatalogue& catalogue_;
    ZoneCatalogue::const_iterator at_;
};

// Reports one zone with fresh strings for its name and type: the provider's,
// with whichever of the two it leaves empty filled from the catalogue.
void addNamedZone(const CffBase& provider, CatalogueCursor& catalogue, std::int32_t id, std::int32_t kind,
                  std::int32_t value, IModelSink& sink) {
    std::string name;
    std::string type;
    readZoneNameAndType(provider, id, name, type, [&catalogue](std::int32_t zoneId) { return catalogue.find(zoneId); });
    sink.addZone(id, name, kind, type, value);
}

// What differs between the face-zone and the cell-zone pass: the class
// listed, the exclusion query and the value reported with the zone.
struct ZonePass {
    CffZoneClass zoneClass;
    std::int32_t kind;
    std::int32_t (*excluded)(const CffBase& provider, std::int32_t id);
    std::int32_t (*value)(const CffBase& provider, std::int32_t id);
};

const ZonePass kFacePass{
    CffZoneClass::Face, kFaceZoneKind,
    [](const CffBase& provider, std::int32_t id) {
        std::int32_t excluded = 0;
        provider.getFaceZoneInfo(id, CffFaceZoneInfoType::Excluded, excluded);
        return excluded;
    },
    [](const CffBase& provider, std::int32_t id) {
        std::int32_t value = 0;
        provider.getFaceZoneInfo(id, CffFaceZoneInfoType::ReportedValue, value);
        return value;
    }};

const ZonePass kCellPass{
    CffZoneClass::Cell, kCellZoneKind,
    [](const CffBase& provider, std::int32_t id) {
        std::int32_t excluded = 0;
        provider.getCellZoneInfo(id, CffCellZoneInfoType::Excluded, excluded);
        return excluded;
    },
    [](const CffBase&, std::int32_t) { return kCellZoneValue; }};

// Reports every zone of the pass's class that is not excluded; only those
// count towards the largest size.
void reportZones(const ZonePass& pass, CffBase& provider, CatalogueCursor& catalogue,
                 std::vector<std::int32_t>& ids, IModelSink& sink, std::int32_t& maximum) {
    provider.listZoneIds(pass.zoneClass, ids);
    for (const std::int32_t id : ids) {
        if (pass.excluded(provider, id) > 0) {
            continue;
        }
        foldZoneSize(provider, id, maximum);
        addNamedZone(provider, catalogue, id, pass.kind, pass.value(provider, id), sink);
    }
}

// Adjacency and partners of every face zone, excluded ones included.
void reportLinksAndPairs(CffBase& provider, const ZoneCatalogue& catalogue, std::vector<std::int32_t>& ids,
                         IModelSink& sink) {
    provider.listZoneIds(CffZoneClass::Face, ids);
    for (const std::int32_t id : ids) {
        std::vector<std::int32_t> side0;
        provider.getFaceCellZone0Ids(id, side0);
        for (const std::int32_t cellZone : side0) {
            sink.addFaceCellLink(cellZone, id, 0);
        }
        std::vector<std::int32_t> side1;
        provider.getFaceCellZone1Ids(id, side1);
        for (const std::int32_t cellZone : side1) {
            sink.addFaceCellLink(cellZone, id, 1);
        }

        std::int32_t partner = 0;
        provider.getFaceZoneInfo(id, CffFaceZoneInfoType::PartnerZone, partner);
        // A pair is reported once, from the zone with the smaller id.
        if (partner > id) {
            const auto entry = catalogue.find(partner);
            const bool periodic = entry != catalogue.end() && entry->second.second == kPeriodicType;
            sink.addZonePair(partner, id, periodic);
        }
    }
}

}  // namespace

bool CommonFileReader::buildModel(const std::string& fileName, IModelSink& sink, std::int32_t& status) {
    status = 0;
    // Declared before all working data, so that it is deleted last on every
    // path out, exceptions included.
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(fileName));
    if (!provider) {
        return false;
    }
    // A file the provider cannot read yields no model, rather than an empty
    // model reported as success.
    if (!provider->startReading(fileName, zelvor::CffDataClass::Case)) {
        return false;
    }

    std::string threadVariables;
    provider->readSettingsText(0, kThreadVariablesBlock, threadVariables, CffBase::_defaultSettingsPath);
    const ZoneCatalogue catalogue = buildZoneCatalogue(threadVariables);

    std::vector<std::int32_t> ids;
    std::int32_t maximum = -1;
    CatalogueCursor cursor(catalogue);
    reportZones(kFacePass, *provider, cursor, ids, sink, maximum);
    reportZones(kCellPass, *provider, cursor, ids, sink, maximum);
    reportLinksAndPairs(*provider, catalogue, ids, sink);
    sink.setMaxZoneSize(maximum);

    // Both scans read the same block of the open file: it is read once.
    MarkedZoneSet marked;
    std::string tavorinVariables;
    provider->readSettingsText(0, kTavorinVariablesBlock, tavorinVariables, CffBase::_defaultSettingsPath);
    collectRecord69ZoneInText(tavorinVariables, marked);
    collectDualCellZonesInText(tavorinVariables, marked);
    for (const std::int32_t id : marked) {
        sink.addMarkedZone(id);
    }
    return true;
}

}  // namespace gtm::import
