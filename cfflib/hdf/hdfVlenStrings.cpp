#include "hdfVlenStrings.h"

#include <cstring>
#include <new>
#include <vector>

#include "HdfVlenArena.h"
#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/UninitialisedAllocator.h"
#include "cfflib/hdf/VlenLimitExceeded.h"
#include "hdfReadWhole.h"
#include "hdfStringTypes.h"

namespace zelvor::hdf {
namespace {

// Reads the whole dataset as one pointer per element into pointers, every
// text allocated from arena, and records in limit what HDF5 asked for.
void readThroughArena(const HdfId& dataset, const DatasetInfo& info, HdfVlenArena& arena, TextLimit& limit,
                      const char** pointers) {
    const HdfId memoryType = makeStringType(0, StringPadding::NullTerm, info.charset);
    const HdfId dxpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_XFER));
    if (!dxpl.valid() || !arena.install(dxpl.get())) {
        throwHdfFailure("preparing a string read");
    }
    try {
        readWhole(dataset, memoryType.get(), dxpl.get(), pointers);
    } catch (const HdfError&) {
        limit.claimed = arena.claimed();
        if (arena.outOfMemory()) {
            throw std::bad_alloc();
        }
        if (arena.refused()) {
            throw VlenLimitExceeded(arena.claimed());
        }
        throw;
    }
    limit.claimed = arena.claimed();
}

std::size_t lengthOf(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

}  // namespace

StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit) {
    HdfVlenArena arena(limit.bytes);
    // Uninitialised: H5Dread writes every pointer.
    std::vector<const char*, UninitialisedAllocator<const char*>> pointers(count);
    readThroughArena(dataset, info, arena, limit, pointers.data());

    // Uninitialised: every row's end is set below.
    StringColumn::Marks ends(count);
    std::size_t end = 0;
    for (std::size_t row = 0; row < count; ++row) {
        end += lengthOf(pointers[row]);
        ends[row] = end;
    }
    // Uninitialised: the texts fill it to the last byte.
    StringColumn::Bytes bytes(end);
    std::size_t begin = 0;
    for (std::size_t row = 0; row < count; ++row) {
        if (ends[row] > begin) {
            std::memcpy(bytes.data() + begin, pointers[row], ends[row] - begin);
        }
        begin = ends[row];
    }
    return StringColumn::packed(std::move(bytes), std::move(ends));
}

void readVariableLengthText(const HdfId& dataset, const DatasetInfo& info, TextLimit& limit, std::string& text) {
    HdfVlenArena arena(limit.bytes, text);
    const char* pointer = nullptr;
    readThroughArena(dataset, info, arena, limit, &pointer);
    if (pointer == nullptr) {
        text.clear();
    } else if (pointer == text.data()) {
        // HDF5 ended the text with a NUL inside the room it asked for.
        text.resize(std::strlen(pointer));
    } else {
        text.assign(pointer);
    }
}

}  // namespace zelvor::hdf
