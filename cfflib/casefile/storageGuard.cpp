/*
 * Compares what a dataset declares with what its storage can hold, so that a damaged or hostile
 * extent is refused before its size is relied on. Filters are checked first, then the stored size
 * against the file, then the rule for the storage kind: compact and contiguous data must match
 * exactly, chunked data must merely be able to expand to the extent. Variable-length text has its
 * own check, since its size is known only from a heap byte count supplied by the caller. Each
 * refusal goes through layout.fail with the dataset's path.
 */
#include "cfflib/casefile/storageGuard.h"

#include <algorithm>
#include <string>

#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {
namespace {

using hdf::StorageKind;

// Where a filter comes from, for the advice in a refusal.
std::string filterSource(int id) {
    switch (id) {
        case 32000: return "h5py's LZF filter";
        case 307: return "the bzip2 filter plug-in";
        case 32001: return "the Blosc filter plug-in";
        case 32004: return "the LZ4 filter plug-in";
        case 32008: return "the bitshuffle filter plug-in";
        case 32015: return "the Zstandard filter plug-in";
        case 4: return "an HDF5 built with szip (libaec)";
        default: return "an HDF5 filter plug-in for it";
    }
}

// Refuses at the first filter in the pipeline that this HDF5 cannot decode, since one such stage
// makes the data unreadable whatever the others do.
void checkFilters(const LayoutReader& layout, const LayoutReader::Dataset& dataset) {
    for (const hdf::StorageFilter& filter : dataset.storage.filters) {
        if (filter.decodes) {
            continue;
        }
        const std::string name = filter.name.empty() ? "unnamed" : filter.name;
        layout.fail(dataset.path, "the data is stored through HDF5 filter " + std::to_string(filter.id) + " (" + name +
                                      "), which this HDF5 cannot decode; it needs " + filterSource(filter.id) +
                                      " (set HDF5_PLUGIN_PATH to a folder with an HDF5 filter plug-in for it)");
    }
}

// One compressing stage anywhere in the pipeline is enough to make the stored size smaller than
// the extent.
bool anyCompression(const hdf::DatasetStorage& storage) {
    for (const hdf::StorageFilter& filter : storage.filters) {
        if (filter.compresses) return true;
    }
    return false;
}

}  // namespace

void checkStorage(const LayoutReader& layout, const LayoutReader::Dataset& dataset) {
    const hdf::DatasetStorage& storage = dataset.storage;
    checkFilters(layout, dataset);
    // The element count is at most 2^31 and an element at most 4 GiB, so the
    // product fits.
    const std::uint64_t declared = dataset.elements * storage.fileElementBytes;
    // Built once for the size refusals below: a 4 x 8 extent of 8-byte elements gives 32 * 8 = 256
    // declared bytes.
    const std::string extent = "its " + shapeText(dataset.info.dims) + " extent of " +
                               std::to_string(storage.fileElementBytes) + "-byte elements needs " +
                               std::to_string(declared) + " bytes";
    // Must come before the switch: the contiguous case subtracts storedBytes from the file size,
    // which would wrap around if the storage claimed more than the file.
    if (storage.storedBytes > layout.fileBytes()) {
        layout.fail(dataset.path, "the dataset's storage claims " + std::to_string(storage.storedBytes) +
                                      " bytes, more than the file's " + std::to_string(layout.fileBytes()));
    }
    switch (storage.kind) {
        case StorageKind::Compact:
            if (storage.storedBytes != declared) {
                layout.fail(dataset.path, "the dataset's compact storage holds " + std::to_string(storage.storedBytes) +
                                              " bytes but " + extent);
            }
            return;
        case StorageKind::Contiguous:
            // An empty extent needs no allocation, so a missing address is accepted here before
            // the next test would refuse it.
            if (declared == 0) {
                return;
            }
            if (storage.storedBytes == 0 || !storage.address) {
                layout.fail(dataset.path, "the dataset's data is not allocated in the file (" + extent + ")");
            }
            if (storage.storedBytes != declared) {
                layout.fail(dataset.path, "the dataset's contiguous storage holds " +
                                              std::to_string(storage.storedBytes) + " bytes but " + extent);
            }
            // Written as a subtraction so that a huge address cannot overflow a sum. In a file of
            // 1000 bytes with 256 stored, address 744 ends exactly at the end and passes, while
            // 745 is refused.
            if (*storage.address > layout.fileBytes() - storage.storedBytes) {
                layout.fail(dataset.path, "the dataset's data at byte " + std::to_string(*storage.address) +
                                              " runs past the end of the file (" + std::to_string(layout.fileBytes()) +
                                              " bytes)");
            }
            return;
        case StorageKind::Chunked: {
            // Only a shortfall is refused, because HDF5 stores edge chunks whole: 10 elements of 8
            // bytes in chunks of 4 take 96 bytes for 80 declared. With compression, the stored
            // bytes count kExpansion times over.
            const std::uint64_t expansion = anyCompression(storage) ? MemoryBudget::kExpansion : 1;
            if (storage.storedBytes * expansion < declared) {
                layout.fail(dataset.path, "the dataset's chunks hold " + std::to_string(storage.storedBytes) +
                                              " bytes" + (expansion > 1 ? " (compressed)" : "") + " but " + extent);
            }
            return;
        }
        case StorageKind::Other:
            layout.fail(dataset.path, "the dataset has a storage layout this reader does not know");
    }
}

void checkVariableLengthHeap(const LayoutReader& layout, const LayoutReader::Dataset& dataset,
                             std::uint64_t heapBytes) {
    // HDF5 counts a terminating NUL per text that the file does not store.
    // Taking one per row off what it counted leaves no more than the texts'
    // own bytes, also when the read stopped before the last row.
    const std::uint64_t textBytes = heapBytes - std::min<std::uint64_t>(heapBytes, dataset.elements);
    // For 3 rows, a heapBytes of 10 leaves 7 to compare; a heapBytes of 2 leaves 0, as the minimum
    // keeps the subtraction from wrapping.
    if (textBytes > layout.fileBytes()) {
        layout.fail(dataset.path, "the dataset's variable-length strings claim at least " + std::to_string(textBytes) +
                                      " bytes, more than the file's " + std::to_string(layout.fileBytes()));
    }
}

}  // namespace zelvor
