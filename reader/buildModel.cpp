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
#include "reader/FlatZoneCatalogue.h"
#include "reader/SettingsBlocks.h"
#include "reader/readZoneNameAndType.h"
#include "reader/sortUniqueZoneIds.h"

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

// The strings and lists the build fills again for every zone. The sink gets
// them by reference for the length of one call, so one set serves all zones
// and each keeps its capacity: no allocation per zone once the longest name
// and the longest side list have been seen.
//
// Every string and list goes to the CFF library empty, here and for the zone
// ids and the settings text: a library may add to an output it is handed and
// leave one it has no value for as it is, so what an earlier zone or block
// left in it would be read as this one's. clear() keeps the capacity.
struct ZoneScratch {
    std::string name;
    std::string type;
    std::vector<std::int32_t> side0;
    std::vector<std::int32_t> side1;
};

// Reports one zone with its name and type: the provider's, with whichever of
// the two it leaves empty filled from the catalogue.
void addNamedZone(const CffBase& provider, const FlatZoneCatalogue& catalogue, std::int32_t id, std::int32_t kind,
                  std::int32_t value, ZoneScratch& scratch, IModelSink& sink) {
    readZoneNameAndType(provider, id, scratch.name, scratch.type,
                        [&catalogue](std::int32_t zoneId) { return catalogue.find(zoneId); });
    sink.addZone(id, scratch.name, kind, scratch.type, value);
}

// What differs between the face-zone and the cell-zone pass: the class
// listed, the exclusion query and the value reported with the zone. Types,
// not tables of function pointers, so that each pass's loop calls the
// provider directly.
std::int32_t faceZoneInfo(const CffBase& provider, std::int32_t id, CffFaceZoneInfoType kind) {
    std::int32_t value = 0;
    provider.getFaceZoneInfo(id, kind, value);
    return value;
}

struct FacePass {
    static constexpr CffZoneClass kZoneClass = CffZoneClass::Face;
    static constexpr std::int32_t kKind = kFaceZoneKind;
    static std::int32_t excluded(const CffBase& provider, std::int32_t id) {
        return faceZoneInfo(provider, id, CffFaceZoneInfoType::Excluded);
    }
    static std::int32_t value(const CffBase& provider, std::int32_t id) {
        return faceZoneInfo(provider, id, CffFaceZoneInfoType::ReportedValue);
    }
};

struct CellPass {
    static constexpr CffZoneClass kZoneClass = CffZoneClass::Cell;
    static constexpr std::int32_t kKind = kCellZoneKind;
    static std::int32_t excluded(const CffBase& provider, std::int32_t id) {
        std::int32_t excluded = 0;
        provider.getCellZoneInfo(id, CffCellZoneInfoType::Excluded, excluded);
        return excluded;
    }
    static std::int32_t value(const CffBase&, std::int32_t) { return kCellZoneValue; }
};

// Reports every zone of the pass's class that is not excluded; only those
// count towards the largest size.
template <typename Pass>
void reportZones(CffBase& provider, const FlatZoneCatalogue& catalogue, std::vector<std::int32_t>& ids,
                 ZoneScratch& scratch, IModelSink& sink, std::int32_t& maximum) {
    ids.clear();
    provider.listZoneIds(Pass::kZoneClass, ids);
    for (const std::int32_t id : ids) {
        if (Pass::excluded(provider, id) > 0) {
            continue;
        }
        foldZoneSize(provider, id, maximum);
        addNamedZone(provider, catalogue, id, Pass::kKind, Pass::value(provider, id), scratch, sink);
    }
}

// Adjacency and partners of every face zone, excluded ones included.
void reportLinksAndPairs(CffBase& provider, const FlatZoneCatalogue& catalogue, std::vector<std::int32_t>& ids,
                         ZoneScratch& scratch, IModelSink& sink) {
    ids.clear();
    provider.listZoneIds(CffZoneClass::Face, ids);
    for (const std::int32_t id : ids) {
        scratch.side0.clear();
        provider.getFaceCellZone0Ids(id, scratch.side0);
        for (const std::int32_t cellZone : scratch.side0) {
            sink.addFaceCellLink(cellZone, id, 0);
        }
        scratch.side1.clear();
        provider.getFaceCellZone1Ids(id, scratch.side1);
        for (const std::int32_t cellZone : scratch.side1) {
            sink.addFaceCellLink(cellZone, id, 1);
        }

        const std::int32_t partner = faceZoneInfo(provider, id, CffFaceZoneInfoType::PartnerZone);
        // A pair is reported once, from the zone with the smaller id.
        if (partner > id) {
            const FoundZoneEntry entry = catalogue.find(partner);
            const bool periodic = entry && entry->second == kPeriodicType;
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

    // One buffer holds each settings block in turn: the catalogue's views
    // into "Thread Variables" are done with before "Tavorin Variables" is
    // read into the same memory.
    std::string settings;
    provider->readSettingsText(0, kThreadVariablesBlock, settings, CffBase::_defaultSettingsPath);
    std::vector<std::int32_t> ids;
    std::int32_t maximum = -1;
    {
        const FlatZoneCatalogue catalogue(settings);
        ZoneScratch scratch;
        reportZones<FacePass>(*provider, catalogue, ids, scratch, sink, maximum);
        reportZones<CellPass>(*provider, catalogue, ids, scratch, sink, maximum);
        reportLinksAndPairs(*provider, catalogue, ids, scratch, sink);
    }
    sink.setMaxZoneSize(maximum);

    // Both scans read the same block of the open file: it is read once. The
    // ids are gathered as they come and made ascending and unique once.
    std::vector<std::int32_t> marked;
    settings.clear();
    provider->readSettingsText(0, kTavorinVariablesBlock, settings, CffBase::_defaultSettingsPath);
    collectRecord69ZoneInText(settings, marked);
    collectDualCellZonesInText(settings, marked);
    sortUniqueZoneIds(marked);
    for (const std::int32_t id : marked) {
        sink.addMarkedZone(id);
    }
    return true;
}

}  // namespace gtm::import
