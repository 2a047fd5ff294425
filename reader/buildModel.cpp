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

namespace gtm::import {
namespace {

using zelvor::CffBase;
using zelvor::CffCellZoneInfoType;
using zelvor::CffFaceZoneInfoType;
using zelvor::CffZoneClass;
using zelvor::CffZoneSizeType;

constexpr std::int32_t kCellZoneValue = -1;
constexpr std::string_view kPeriodicType = "periodic";

// The strings and lists the build hands to the provider and the sink, one
// set for all zones. Each is emptied right before every call that fills it,
// as the provider's interface asks (a provider may leave an output alone or
// append to it); emptying keeps the capacity, so no allocation per zone comes
// back once the longest name and the longest list have been seen.
struct Scratch {
    std::vector<std::int32_t> ids;
    std::string name;
    std::string type;
    std::vector<std::int32_t> side;
};

void listZones(CffBase& provider, CffZoneClass zoneClass, std::vector<std::int32_t>& ids) {
    ids.clear();
    provider.listZoneIds(zoneClass, ids);
}

std::int32_t faceZoneInfo(const CffBase& provider, std::int32_t id, CffFaceZoneInfoType kind) {
    std::int32_t value = 0;
    provider.getFaceZoneInfo(id, kind, value);
    return value;
}

std::int32_t cellZoneInfo(const CffBase& provider, std::int32_t id, CffCellZoneInfoType kind) {
    std::int32_t value = 0;
    provider.getCellZoneInfo(id, kind, value);
    return value;
}

// The sink carries sizes as signed 32-bit values; a larger zone counts as the
// largest size it can carry, so the maximum never understates a real zone.
void foldZoneSize(const CffBase& provider, std::int32_t zoneId, std::int32_t& maximum) {
    std::uint64_t size = 0;
    provider.getZoneSizeInfo(zoneId, CffZoneSizeType::ElementCount, size);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    const auto counted = static_cast<std::int32_t>(size > largest ? largest : size);
    if (counted > maximum) {
        maximum = counted;
    }
}

void addNamedZone(const CffBase& provider, const ZoneCatalogue& catalogue, std::int32_t id, std::int32_t kind,
                  std::int32_t value, Scratch& scratch, IModelSink& sink) {
    scratch.name.clear();
    scratch.type.clear();
    getZoneNameAndType(provider, catalogue, id, scratch.name, scratch.type);
    sink.addZone(id, scratch.name, kind, scratch.type, value);
}

// Every face zone that is not excluded, then every such cell zone; only
// those count towards the largest size. Per zone the provider is asked for
// the exclusion, the size, the face zone's value, then name and type.
void reportZones(CffBase& provider, const ZoneCatalogue& catalogue, Scratch& scratch, IModelSink& sink,
                 std::int32_t& maximum) {
    listZones(provider, CffZoneClass::Face, scratch.ids);
    for (const std::int32_t id : scratch.ids) {
        if (faceZoneInfo(provider, id, CffFaceZoneInfoType::Excluded) > 0) {
            continue;
        }
        foldZoneSize(provider, id, maximum);
        const std::int32_t value = faceZoneInfo(provider, id, CffFaceZoneInfoType::ReportedValue);
        addNamedZone(provider, catalogue, id, kFaceZoneKind, value, scratch, sink);
    }
    listZones(provider, CffZoneClass::Cell, scratch.ids);
    for (const std::int32_t id : scratch.ids) {
        if (cellZoneInfo(provider, id, CffCellZoneInfoType::Excluded) > 0) {
            continue;
        }
        foldZoneSize(provider, id, maximum);
        addNamedZone(provider, catalogue, id, kCellZoneKind, kCellZoneValue, scratch, sink);
    }
}

// The cell zones on one side of a face zone, as links.
void reportSide(CffBase& provider, std::int32_t faceZone, std::int32_t side, Scratch& scratch, IModelSink& sink) {
    scratch.side.clear();
    if (side == 0) {
        provider.getFaceCellZone0Ids(faceZone, scratch.side);
    } else {
        provider.getFaceCellZone1Ids(faceZone, scratch.side);
    }
    for (const std::int32_t cellZone : scratch.side) {
        sink.addFaceCellLink(cellZone, faceZone, side);
    }
}

// Adjacency and partners of every face zone, excluded ones included.
void reportLinksAndPairs(CffBase& provider, const ZoneCatalogue& catalogue, Scratch& scratch, IModelSink& sink) {
    listZones(provider, CffZoneClass::Face, scratch.ids);
    for (const std::int32_t id : scratch.ids) {
        reportSide(provider, id, 0, scratch, sink);
        reportSide(provider, id, 1, scratch, sink);
        const std::int32_t partner = faceZoneInfo(provider, id, CffFaceZoneInfoType::PartnerZone);
        // A pair is reported once, from the zone with the smaller id.
        // The partner's type is compared where it lies in the settings
        // text: a copy per pair would cost the stored word's length for every
        // face zone that names the partner.
        if (partner > id) {
            sink.addZonePair(partner, id, catalogue.hasType(partner, kPeriodicType));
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

    // One string holds each settings block in turn: the catalogue's views
    // into "Thread Variables" are gone before "Tavorin Variables" is read.
    std::string settings;
    std::int32_t maximum = -1;
    {
        provider->readSettingsText(0, kThreadVariablesBlock, settings, CffBase::_defaultSettingsPath);
        const ZoneCatalogue catalogue = buildZoneCatalogue(settings);
        Scratch scratch;
        reportZones(*provider, catalogue, scratch, sink, maximum);
        reportLinksAndPairs(*provider, catalogue, scratch, sink);
    }
    sink.setMaxZoneSize(maximum);

    // Both scans read "Tavorin Variables" of the same open file and only
    // read it: one read serves both, with the same ids.
    settings.clear();
    provider->readSettingsText(0, kTavorinVariablesBlock, settings, CffBase::_defaultSettingsPath);
    MarkedZoneSet marked;
    collectRecord69Zone(settings, marked);
    collectDualCellZones(settings, marked);
    marked.forEach([&sink](std::int32_t id) { sink.addMarkedZone(id); });
    return true;
}

}  // namespace gtm::import
