#include "cfflib/casefile/LayoutReader.h"

#include <algorithm>
#include <limits>

#include "cff/CffFormatError.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/datasetSummary.h"
#include "cfflib/casefile/storageGuard.h"
#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/hdfDatasetReads.h"

namespace zelvor {
namespace {

// Extents past these are refused before any memory is taken: a few bytes of
// header can declare a dataset of any size.
constexpr std::uint64_t kMaxElements = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kMaxBytes = std::uint64_t{4} << 30;
// Data a dataset may declare beyond what its storage explains (fill values of
// a small unwritten dataset), and the largest expansion of stored data.
constexpr std::uint64_t kUnbackedAllowance = std::uint64_t{1} << 20;
constexpr std::uint64_t kMaxExpansion = 1100;

const char* foundText(hdf::HdfObjectLookup::Found found) {
    using Found = hdf::HdfObjectLookup::Found;
    switch (found) {
        case Found::Group: return "found a group";
        case Found::Dataset: return "found a dataset";
        case Found::OtherObject: return "found an object that is neither a group nor a dataset";
        case Found::ExternalLink: return "found an external link; links to other files are refused";
        case Found::OtherLink: return "found a user-defined link; only hard and soft links are followed";
        case Found::Dangling: return "found a soft link to nothing";
        case Found::RefusedTraversal:
            return "found a soft link through an external link; links to other files are refused";
        case Found::Absent: break;
    }
    return "found nothing";
}

}  // namespace

void LayoutReader::fail(const std::string& path, const std::string& problem) const {
    throw CffFormatError(fileName_, path, problem);
}

namespace {

// The lookup's result; an HDF5 failure on the way becomes the layout's error
// about path.
template <typename Lookup>
hdf::HdfObjectLookup lookedUp(const LayoutReader& layout, const std::string& path, Lookup lookup) {
    try {
        return lookup();
    } catch (const hdf::HdfError& e) {
        layout.fail(path, e.what());
    }
}

}  // namespace

std::optional<LayoutReader::Group> LayoutReader::optionalGroup(const std::string& path) const {
    return foundGroup(path, lookedUp(*this, path, [&] { return reader_.lookup(path); }));
}

std::optional<LayoutReader::Group> LayoutReader::optionalGroup(const Group& parent, const std::string& name) const {
    const std::string path = parent.path + "/" + name;
    return foundGroup(path, lookedUp(*this, path, [&] { return reader_.lookupIn(parent.id, parent.path, name); }));
}

std::optional<LayoutReader::Dataset> LayoutReader::optionalDataset(const std::string& path) const {
    return describedDataset(path, lookedUp(*this, path, [&] { return reader_.lookup(path); }));
}

std::optional<LayoutReader::Dataset> LayoutReader::optionalDataset(const Group& parent, const std::string& name) const {
    const std::string path = parent.path + "/" + name;
    return describedDataset(path,
                            lookedUp(*this, path, [&] { return reader_.lookupIn(parent.id, parent.path, name); }));
}

LayoutReader::Dataset LayoutReader::requiredDataset(const Group& parent, const std::string& name) const {
    std::optional<Dataset> dataset = optionalDataset(parent, name);
    if (!dataset) {
        fail(parent.path + "/" + name, "required dataset is missing");
    }
    return std::move(*dataset);
}

std::optional<LayoutReader::Group> LayoutReader::foundGroup(const std::string& path, hdf::HdfObjectLookup found) const {
    using Found = hdf::HdfObjectLookup::Found;
    if (found.found == Found::Absent) {
        return std::nullopt;
    }
    if (found.found != Found::Group || found.where != path) {
        fail(found.where, std::string("expected a group, ") + foundText(found.found));
    }
    return Group{path, std::move(found.object)};
}

std::optional<LayoutReader::Dataset> LayoutReader::describedDataset(const std::string& path,
                                                                    hdf::HdfObjectLookup found) const {
    using Found = hdf::HdfObjectLookup::Found;
    Dataset dataset;
    dataset.path = path;
    try {
        if (found.found == Found::Absent) {
            return std::nullopt;
        }
        if (found.where != path) {
            fail(found.where, std::string("expected a group, ") + foundText(found.found));
        }
        if (found.found != Found::Dataset) {
            fail(path, std::string("expected a dataset, ") + foundText(found.found));
        }
        dataset.id = std::move(found.object);
        dataset.info = hdf::describeDataset(dataset.id);
        if (!dataset.info.externalStorage && !dataset.info.virtualLayout) {
            dataset.storage = hdf::describeStorage(dataset.id, dataset.info);
        }
    } catch (const hdf::HdfError& e) {
        fail(path, e.what());
    }
    if (dataset.info.externalStorage) {
        fail(path, "the dataset keeps its data in external files; data from other files is refused");
    }
    if (dataset.info.virtualLayout) {
        fail(path, "the dataset has a virtual layout; data from other files is refused");
    }
    if (dataset.info.space == hdf::SpaceKind::Null) {
        fail(path, "the dataset has a null dataspace");
    }
    std::uint64_t elements = 1;
    for (const std::uint64_t d : dataset.info.dims) {
        if (d != 0 && elements > kMaxElements / d) {
            fail(path, "the dataset's " + shapeText(dataset.info.dims) + " extent is too large to read");
        }
        elements *= d;
    }
    const std::uint64_t elementBytes = dataset.info.variableString ? sizeof(char*) : dataset.info.typeSize;
    if (elements > kMaxElements || (elementBytes != 0 && elements > kMaxBytes / elementBytes)) {
        fail(path, "the dataset's " + shapeText(dataset.info.dims) + " extent is too large to read");
    }
    // A few header bytes can declare data that the file does not hold; HDF5
    // would then fill the whole extent with fill values in memory. Stored
    // data may be compressed, but no filter packs more than about a thousand
    // bytes into one, so a dataset that claims far more than its storage can
    // explain is refused before anything is allocated for it.
    const std::uint64_t declaredBytes = elements * elementBytes;
    if (!dataset.info.variableString && declaredBytes > kUnbackedAllowance &&
        declaredBytes / kMaxExpansion > dataset.info.storedBytes) {
        fail(path, "the dataset declares " + std::to_string(declaredBytes) + " bytes of data but the file stores " +
                       std::to_string(dataset.info.storedBytes));
    }
    dataset.elements = static_cast<std::size_t>(elements);
    checkStorage(*this, dataset);
    return dataset;
}

LayoutReader::Dataset LayoutReader::requiredDataset(const std::string& path) const {
    std::optional<Dataset> dataset = optionalDataset(path);
    if (!dataset) {
        fail(path, "required dataset is missing");
    }
    return std::move(*dataset);
}

std::vector<std::string> LayoutReader::memberNames(const Group& group) const {
    try {
        return reader_.memberNames(group.id);
    } catch (const hdf::HdfError& e) {
        fail(group.path, e.what());
    }
}

namespace {

template <typename Read>
auto guardedRead(const LayoutReader& layout, const LayoutReader::Dataset& dataset, Read read) {
    try {
        return read();
    } catch (const hdf::HdfError& e) {
        layout.fail(dataset.path, e.kind() == hdf::HdfError::Kind::OutOfRange
                                      ? std::string(e.what())
                                      : std::string("cannot read the data: ") + e.what());
    }
}

}  // namespace

void LayoutReader::takeMemory(const Dataset& dataset, std::uint64_t bytes) const {
    if (std::optional<std::string> refusal = budget_.take(bytes)) {
        fail(dataset.path, *refusal);
    }
}

std::uint64_t LayoutReader::textBytes(const Dataset& dataset) const {
    if (!dataset.info.variableString) {
        return integerReadBytes(dataset.elements, dataset.info.typeSize);
    }
    // HDF5 1.10 crashes when asked for the heap bytes of a scalar dataset;
    // a sound heap holds no more than the file, so that bounds one text.
    if (dataset.info.space == hdf::SpaceKind::Scalar) {
        return fileBytes_ + sizeof(char*);
    }
    std::uint64_t heapBytes = 0;
    try {
        heapBytes = hdf::variableLengthBytes(dataset.id, dataset.info);
    } catch (const hdf::HdfError& e) {
        fail(dataset.path, std::string("cannot read the data: ") + e.what());
    }
    checkVariableLengthHeap(*this, dataset, heapBytes);
    // HDF5 hands back one pointer per row besides the texts.
    return heapBytes + integerReadBytes(dataset.elements, sizeof(char*));
}

hdf::IntegerColumn<std::int32_t> LayoutReader::readInt32(const Dataset& dataset) const {
    takeMemory(dataset, integerReadBytes(dataset.elements, sizeof(std::int32_t)));
    return guardedRead(*this, dataset, [&] { return hdf::readInt32(dataset.id, dataset.elements); });
}

hdf::IntegerColumn<std::uint64_t> LayoutReader::readUInt64(const Dataset& dataset) const {
    takeMemory(dataset, integerReadBytes(dataset.elements, sizeof(std::uint64_t)));
    return guardedRead(*this, dataset, [&] { return hdf::readUInt64(dataset.id, dataset.elements); });
}

void LayoutReader::readBytes(const Dataset& dataset, std::string& bytes) const {
    takeMemory(dataset, integerReadBytes(dataset.elements, 1));
    guardedRead(*this, dataset, [&] { hdf::readBytes(dataset.id, dataset.elements, bytes); });
}

std::vector<std::string> LayoutReader::readStrings(const Dataset& dataset) const {
    takeMemory(dataset, textReadBytes(dataset.elements, textBytes(dataset)));
    return guardedRead(*this, dataset, [&] { return hdf::readStrings(dataset.id, dataset.info, dataset.elements); });
}

std::optional<StringColumn> LayoutReader::readVariableColumnOnce(const Dataset& dataset) const {
    const std::uint64_t rows = dataset.elements;
    if (!dataset.info.variableString || dataset.info.space != hdf::SpaceKind::Simple || rows == 0) {
        return std::nullopt;
    }
    // The largest heap that passes both checks below: the heap check's bound,
    // and what the budget can still give once the row pointers are counted
    // (textReadBytes(rows, heap + 8 rows) is 2 heap + 48 rows).
    const std::uint64_t available = std::min(MemoryBudget::kSingleReadLimit, budget_.limit() - budget_.used());
    const std::uint64_t rowBytes = textReadBytes(rows, integerReadBytes(rows, sizeof(char*)));
    if (rowBytes > available) {
        return std::nullopt;
    }
    const std::uint64_t heapCap = std::min(fileBytes_ + rows, (available - rowBytes) / 2);
    std::uint64_t heapBytes = 0;
    std::optional<StringColumn> column =
        hdf::readVariableStringColumnWithin(dataset.id, dataset.info, dataset.elements, heapCap, heapBytes);
    if (column) {
        // Both pass by the cap; they still run, so the budget counts the read.
        checkVariableLengthHeap(*this, dataset, heapBytes);
        takeMemory(dataset, textReadBytes(rows, heapBytes + integerReadBytes(rows, sizeof(char*))));
    }
    return column;
}

StringColumn LayoutReader::readStringColumn(const Dataset& dataset) const {
    // Variable-length texts are first read once, measured as HDF5 allocates
    // them (measuring them apart costs HDF5 a read per row). A read that
    // fails or would pass the limits is made again the checked way, which
    // then refuses it with the exact figures.
    if (std::optional<StringColumn> column = readVariableColumnOnce(dataset)) {
        return std::move(*column);
    }
    takeMemory(dataset, textReadBytes(dataset.elements, textBytes(dataset)));
    return guardedRead(*this, dataset,
                       [&] { return hdf::readStringColumn(dataset.id, dataset.info, dataset.elements); });
}

}  // namespace zelvor
