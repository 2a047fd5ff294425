/*
 * Turns the /zones group into checked columns in memory and then indexes them by zone id. For each
 * class the ids are read first, because their count is the row count that the other columns are
 * checked against. Each dataset has its shape checked before its data is read, and the values of
 * the side offsets are checked before they are stored. Any mismatch ends the load through
 * layout.fail, which does not return, so a caller receives either complete tables or an exception.
 */
#include "cfflib/casefile/loadZoneTables.h"

#include <string>

#include "cff/CffCellZoneInfoType.h"
#include "cff/CffFaceZoneInfoType.h"
#include "cff/CffZoneSizeType.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {
namespace {

using hdf::DataClass;
using Dataset = LayoutReader::Dataset;

const char* classText(DataClass dataClass) {
    switch (dataClass) {
        case DataClass::Integer: return "integer";
        case DataClass::Float: return "float";
        case DataClass::String: return "string";
        case DataClass::Other: break;
    }
    return "other";
}

// Fails unless the dataset has the class and the dimensions given; a
// dimension of -1 accepts any extent.
void requireShape(const LayoutReader& layout, const Dataset& dataset, DataClass dataClass,
                  const std::vector<std::int64_t>& dims) {
    // The rank is compared first; the loop below indexes both lists by the same i and relies on
    // their equal length.
    bool fits = dataset.info.dataClass == dataClass && dataset.info.dims.size() == dims.size();
    // Integers are read through HDF5's conversion; a file type of some other
    // width (a damaged header can claim gigabytes per element) is no integer
    // field of ours.
    if (dataClass == DataClass::Integer) {
        const std::size_t width = dataset.info.typeSize;
        fits = fits && (width == 1 || width == 2 || width == 4 || width == 8);
    }
    for (std::size_t i = 0; fits && i < dims.size(); ++i) {
        fits = dims[i] < 0 || dataset.info.dims[i] == static_cast<std::uint64_t>(dims[i]);
    }
    if (fits) {
        return;
    }
    // For a face class of 3 zones whose offsets hold 3 values, this reads "expected 1-D [4]
    // integer dataset, found 1-D [3] 64-bit signed integer dataset".
    layout.fail(dataset.path, "expected " + expectedShapeText(dims) + " " + classText(dataClass) + " dataset, found " +
                                  datasetSummary(dataset.info));
}

// Loads the cell zones on one side of the face zones, as an offsets column and a members column
// that make sense only together. The ids must already be in table, since table.rows() sets the
// expected length of the offsets. With both datasets absent the side's columns stay empty; with
// one absent the load fails, naming the missing one.
void readSide(const LayoutReader& layout, const LayoutReader::Group& group, std::size_t side, ZoneColumns& table) {
    const std::string offsetsName = "cells" + std::to_string(side) + "_offsets";
    const std::string cellsName = "cells" + std::to_string(side);
    const std::string offsetsPath = group.path + "/" + offsetsName;
    const std::string cellsPath = group.path + "/" + cellsName;
    std::optional<Dataset> offsets = layout.optionalDataset(group, offsetsName);
    std::optional<Dataset> cells = layout.optionalDataset(group, cellsName);
    if (!offsets && !cells) {
        return;
    }
    if (!cells) {
        layout.fail(cellsPath, "required dataset is missing (" + offsetsPath + " exists)");
    }
    if (!offsets) {
        layout.fail(offsetsPath, "required dataset is missing (" + cellsPath + " exists)");
    }
    const auto rows = static_cast<std::int64_t>(table.rows());
    // One more offset than there are zones, because the end of row i is read from entry i + 1; 3
    // zones need 4 offsets.
    requireShape(layout, *offsets, DataClass::Integer, {rows + 1});
    requireShape(layout, *cells, DataClass::Integer, {-1});

    hdf::IntegerColumn<std::uint64_t> bounds = layout.readUInt64(*offsets);
    hdf::IntegerColumn<std::int32_t> members = layout.readInt32(*cells);
    // Offsets 0, 2, 2, 5 over 5 members pass: row 0 has entries 0 and 1, row 1 has none, row 2 has
    // entries 2 to 4. Together the two tests keep each row's range from running backwards or past
    // the members, so later lookups can index with the offsets directly.
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (i > 0 && bounds[i] < bounds[i - 1]) {
            layout.fail(offsetsPath, "offsets decrease at row " + std::to_string(i) + " (" +
                                         std::to_string(bounds[i - 1]) + " then " + std::to_string(bounds[i]) + ")");
        }
        // An offset equal to the member count is valid, as range ends are exclusive.
        if (bounds[i] > members.size()) {
            layout.fail(offsetsPath, "offset " + std::to_string(bounds[i]) + " at row " + std::to_string(i) +
                                         " runs past the " + std::to_string(members.size()) + " entries of " +
                                         cellsPath);
        }
    }
    table.offsets[side] = std::move(bounds);
    table.cells[side] = std::move(members);
}

// Loads one zone class into table, which stays empty when the class has no group. Once the group
// exists, its id dataset is required, while name, type, info and size may each be missing and then
// leave their column empty.
void readClass(const LayoutReader& layout, const LayoutReader::Group& zones, const std::string& name,
               std::size_t infoWidth, bool hasSides, ZoneColumns& table) {
    const std::optional<LayoutReader::Group> found = layout.optionalGroup(zones, name);
    if (!found) {
        return;
    }
    const LayoutReader::Group& group = *found;
    const Dataset ids = layout.requiredDataset(group, "id");
    requireShape(layout, ids, DataClass::Integer, {-1});
    // The index from zone id to row, built from these ids: at worst a hash
    // map node per zone.
    constexpr std::uint64_t kIndexBytesPerZone = 64;
    // Charged on top of what readInt32 takes for the column itself, and before the index exists:
    // 1000 zones reserve 64000 bytes here. A file too large for the budget therefore fails now and
    // not while buildIndex allocates.
    layout.takeMemory(ids, integerReadBytes(ids.elements, kIndexBytesPerZone));
    table.ids = layout.readInt32(ids);
    // Valid only after table.ids is filled; taken earlier it would be 0 and reject the columns of
    // a class that has zones.
    const auto rows = static_cast<std::int64_t>(table.rows());

    if (std::optional<Dataset> names = layout.optionalDataset(group, "name")) {
        requireShape(layout, *names, DataClass::String, {rows});
        table.names = layout.readStringColumn(*names);
    }
    if (std::optional<Dataset> types = layout.optionalDataset(group, "type")) {
        requireShape(layout, *types, DataClass::String, {rows});
        table.types = layout.readStringColumn(*types);
    }
    if (std::optional<Dataset> info = layout.optionalDataset(group, "info")) {
        // The exact second extent matters because the values are stored row after row, and a
        // different width would shift each row after the first.
        requireShape(layout, *info, DataClass::Integer, {rows, static_cast<std::int64_t>(infoWidth)});
        table.info = layout.readInt32(*info);
    }
    if (std::optional<Dataset> sizes = layout.optionalDataset(group, "size")) {
        requireShape(layout, *sizes, DataClass::Integer, {rows, kZoneSizeCount});
        table.sizes = layout.readUInt64(*sizes);
    }
    if (hasSides) {
        readSide(layout, group, 0, table);
        readSide(layout, group, 1, table);
    }
}

}  // namespace

std::unique_ptr<ZoneTables> loadZoneTables(const LayoutReader& layout) {
    auto tables = std::make_unique<ZoneTables>();
    // Each group is opened once and everything in it is looked up from it:
    // /zones may be a soft link into a deep hierarchy, which then is walked
    // once, not once per dataset.
    const std::optional<LayoutReader::Group> zones = layout.optionalGroup("/zones");
    // The index of empty tables needs no building: lookups go to the empty hash map and answer
    // kNoRow.
    if (!zones) {
        return tables;
    }
    readClass(layout, *zones, "face", kFaceZoneInfoCount, true, tables->face);
    readClass(layout, *zones, "cell", kCellZoneInfoCount, false, tables->cell);

    // Both classes must be loaded by now, since an id may occur once across faces and cells
    // together, and positions depend on the face row count.
    if (const std::optional<ZoneTables::Duplicate> duplicate = tables->buildIndex()) {
        const auto where = [](const ZoneTables::Location& at) {
            return std::string(at.zoneClass == CffZoneClass::Face ? "face" : "cell") + " zone row " +
                   std::to_string(at.row);
        };
        // The second occurrence decides which dataset is named. If id 7 is in face row 2 and cell
        // row 0, the error names /zones/cell/id and lists the face row first.
        layout.fail(duplicate->second.zoneClass == CffZoneClass::Face ? "/zones/face/id" : "/zones/cell/id",
                    "zone id " + std::to_string(duplicate->id) + " occurs twice (" + where(duplicate->first) + " and " +
                        where(duplicate->second) + ")");
    }
    return tables;
}

}  // namespace zelvor
