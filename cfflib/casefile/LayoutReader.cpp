#include "cfflib/casefile/LayoutReader.h"

#include <algorithm>
#include <limits>

#include "cff/CffFormatError.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/datasetSummary.h"
#include "cfflib/casefile/storageGuard.h"
#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/TextLimit.h"
#include "cfflib/hdf/VlenLimitExceeded.h"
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
    return integerReadBytes(dataset.elements, dataset.info.typeSize);
}

// Fixed-length texts, and a byte block, hold at most textBytes, which is
// taken from the budget before the read. Variable-length texts are counted as
// HDF5 allocates them, the one text of a scalar too (whose bound up front
// would be the file's size, and several times over the 4 GiB of one read for
// a file of a large mesh): the read stops at the text that would pass what
// the budget still allows, and takes what the texts needed afterwards.
template <typename Read>
auto LayoutReader::readTexts(const Dataset& dataset, const TextCost& cost, Read read) const {
    // Variable-length texts may take what a sound file can hold: HDF5
    // counts a terminating NUL per text that the file does not store.
    const std::uint64_t heapLimit = fileBytes_ + dataset.elements;
    hdf::TextLimit limit{heapLimit, 0};
    const bool counted = !dataset.info.variableString;
    if (counted) {
        takeMemory(dataset, cost.of(textBytes(dataset)));
    } else {
        limit.bytes = std::min(heapLimit, cost.mostTextIn(budget_.room()));
    }
    try {
        auto texts = guardedRead(*this, dataset, [&] { return read(limit); });
        if (!counted) {
            takeMemory(dataset, cost.of(limit.claimed));
        }
        return texts;
    } catch (const hdf::VlenLimitExceeded& e) {
        checkVariableLengthHeap(*this, dataset, e.claimedBytes());
        takeMemory(dataset, cost.of(e.claimedBytes()));
        fail(dataset.path, "the variable-length strings need more memory than the budget allows");
    }
}

hdf::IntegerColumn<std::int32_t> LayoutReader::readInt32(const Dataset& dataset) const {
    takeMemory(dataset, integerReadBytes(dataset.elements, sizeof(std::int32_t)));
    return guardedRead(*this, dataset, [&] { return hdf::readInt32(dataset.id, dataset.elements); });
}

hdf::IntegerColumn<std::uint64_t> LayoutReader::readUInt64(const Dataset& dataset) const {
    takeMemory(dataset, integerReadBytes(dataset.elements, sizeof(std::uint64_t)));
    return guardedRead(*this, dataset, [&] { return hdf::readUInt64(dataset.id, dataset.elements); });
}

hdf::StringColumn LayoutReader::readStringColumn(const Dataset& dataset) const {
    const std::uint64_t pointers = dataset.info.variableString ? integerReadBytes(dataset.elements, sizeof(char*)) : 0;
    return readTexts(dataset, columnTextCost(dataset.elements, pointers), [&](hdf::TextLimit& limit) {
        return hdf::readStringColumn(dataset.id, dataset.info, dataset.elements, limit);
    });
}

void LayoutReader::readText(const Dataset& dataset, std::uint64_t copies, std::string& text) const {
    readTexts(dataset, parsedTextCost(copies, dataset.storage.chunkBytes), [&](hdf::TextLimit& limit) {
        hdf::readText(dataset.id, dataset.info, dataset.elements, limit, text);
        return true;
    });
}

}  // namespace zelvor
