/*
 * Describes how a dataset's data lies in its file: layout, address, element and chunk sizes, and
 * the filter pipeline. The description combines what DatasetInfo already holds with the dataset's
 * creation property list. A failed property query throws HdfError, while a missing address or an
 * unusable filter is recorded as part of the result.
 */
#include "cfflib/hdf/hdfStorage.h"

#include <array>
#include <limits>

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {
namespace {

StorageKind storageKindOf(H5D_layout_t layout) {
    switch (layout) {
        case H5D_COMPACT: return StorageKind::Compact;
        case H5D_CONTIGUOUS: return StorageKind::Contiguous;
        case H5D_CHUNKED: return StorageKind::Chunked;
        default: return StorageKind::Other;
    }
}

// A variable-length element in the file: a 4-byte length, then the global
// heap collection's address and a 4-byte index into it.
std::uint64_t heapReferenceBytes(const HdfId& dataset) {
    // H5Iget_file_id hands out a new reference to the file, which the HdfId gives back on return.
    const HdfId file = HdfId::file(H5Iget_file_id(dataset.get()));
    if (!file.valid()) {
        throwHdfFailure("H5Iget_file_id");
    }
    const HdfId fcpl = HdfId::propertyList(H5Fget_create_plist(file.get()));
    size_t addressBytes = 0;
    size_t lengthBytes = 0;
    if (!fcpl.valid() || H5Pget_sizes(fcpl.get(), &addressBytes, &lengthBytes) < 0) {
        throwHdfFailure("H5Pget_sizes");
    }
    // The address width is the file's own choice: with 8-byte addresses an element takes 4 + 8 + 4
    // = 16 bytes, however long its text is.
    return 4 + addressBytes + 4;
}

StorageFilter describeFilter(hid_t dcpl, unsigned index) {
    unsigned flags = 0;
    size_t valueCount = 0;
    std::array<char, 256> name{};
    unsigned config = 0;
    const H5Z_filter_t id =
        H5Pget_filter2(dcpl, index, &flags, &valueCount, nullptr, name.size(), name.data(), &config);
    if (id < 0) {
        throwHdfFailure("H5Pget_filter2");
    }
    StorageFilter filter;
    filter.id = static_cast<int>(id);
    filter.name.assign(name.data());
    // Shuffle only reorders bytes and Fletcher32 only adds a checksum; any other filter, even one
    // unknown here, counts as compressing.
    filter.compresses = id != H5Z_FILTER_SHUFFLE && id != H5Z_FILTER_FLETCHER32;
    // This clears the error stack, so it has to come after the check of H5Pget_filter2, whose
    // failure text would otherwise be lost.
    filter.decodes = filterDecodes(filter.id);
    return filter;
}

// Where contiguous data starts in the file, when it is allocated.
std::optional<std::uint64_t> contiguousAddress(const HdfId& dataset) {
    const haddr_t address = H5Dget_offset(dataset.get());
    // HADDR_UNDEF also stands for a failed call, so both cases end as "no address" and the error
    // entries are dropped.
    H5Eclear2(H5E_DEFAULT);
    if (address == HADDR_UNDEF) {
        return std::nullopt;
    }
    return address;
}

// The bytes of one chunk of elementBytes-byte elements, saturating.
std::uint64_t chunkBytesOf(hid_t dcpl, std::uint64_t elementBytes) {
    // With no room for dimensions the call just returns the rank, which sizes the vector for the
    // second call.
    const int rank = H5Pget_chunk(dcpl, 0, nullptr);
    if (rank < 0) {
        throwHdfFailure("H5Pget_chunk");
    }
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    if (rank > 0 && H5Pget_chunk(dcpl, rank, dims.data()) < 0) {
        throwHdfFailure("H5Pget_chunk");
    }
    std::uint64_t bytes = elementBytes;
    for (const hsize_t d : dims) {
        // Dividing first avoids the overflow: 8-byte elements in 100 x 50 chunks give 800, then
        // 40000, but 2^62 bytes times 8 exceeds the limit and becomes the maximum. The zero test
        // guards the division.
        bytes = d != 0 && bytes > std::numeric_limits<std::uint64_t>::max() / d
                    ? std::numeric_limits<std::uint64_t>::max()
                    : bytes * d;
    }
    return bytes;
}

}  // namespace

bool filterDecodes(int id) {
    // Asking for a filter HDF5 does not know makes it search its plug-in
    // folders; a failed search is an answer, not an error of ours.
    const htri_t available = H5Zfilter_avail(static_cast<H5Z_filter_t>(id));
    unsigned info = 0;
    // A filter can be available yet lack its decoder, so the decode flag is tested as well.
    const bool decodes = available > 0 && H5Zget_filter_info(static_cast<H5Z_filter_t>(id), &info) >= 0 &&
                         (info & H5Z_FILTER_CONFIG_DECODE_ENABLED) != 0;
    H5Eclear2(H5E_DEFAULT);
    return decodes;
}

DatasetStorage describeStorage(const HdfId& dataset, const DatasetInfo& info) {
    DatasetStorage storage;
    const HdfId dcpl = HdfId::propertyList(H5Dget_create_plist(dataset.get()));
    if (!dcpl.valid()) {
        throwHdfFailure("H5Dget_create_plist");
    }
    const H5D_layout_t layout = H5Pget_layout(dcpl.get());
    // Must precede storageKindOf, whose default case would turn the error value into Other.
    if (layout < 0) {
        throwHdfFailure("H5Pget_layout");
    }
    storage.kind = storageKindOf(layout);
    storage.storedBytes = info.storedBytes;
    if (storage.kind == StorageKind::Contiguous) {
        storage.address = contiguousAddress(dataset);
    }
    // Set before the chunk size, which is computed from it.
    storage.fileElementBytes = info.variableString ? heapReferenceBytes(dataset) : info.typeSize;
    if (storage.kind == StorageKind::Chunked) {
        storage.chunkBytes = chunkBytesOf(dcpl.get(), storage.fileElementBytes);
    }
    const int filterCount = H5Pget_nfilters(dcpl.get());
    if (filterCount < 0) {
        throwHdfFailure("H5Pget_nfilters");
    }
    for (int i = 0; i < filterCount; ++i) {
        storage.filters.push_back(describeFilter(dcpl.get(), static_cast<unsigned>(i)));
    }
    return storage;
}

}  // namespace zelvor::hdf
