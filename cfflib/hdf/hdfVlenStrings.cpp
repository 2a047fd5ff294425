#include "cfflib/hdf/hdfVlenStrings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/HdfRowReader.h"
#include "cfflib/hdf/HdfVlenArena.h"
#include "cfflib/hdf/UninitialisedAllocator.h"
#include "cfflib/hdf/VlenLimitExceeded.h"
#include "cfflib/hdf/hdfStorage.h"
#include "cfflib/hdf/hdfStringTypes.h"

namespace zelvor::hdf {
namespace {

// The bytes HDF5's conversion buffer takes per row: the heap reference a
// file stores for a variable-length string (a length, an address of up to 16
// bytes and an index), at least the pointer a row becomes in memory.
constexpr std::size_t kConversionBytesPerRow = 24;

// Whether a read goes piece by piece: contiguous one-dimensional data only. A
// piece of chunked data reads whole chunks, and a chunk larger than HDF5's
// chunk cache would be read and decoded again for every piece.
bool readsInPieces(const HdfId& dataset, const DatasetInfo& info, std::size_t count) {
    return count > kVlenPieceRows && info.space == SpaceKind::Simple && info.dims.size() == 1 &&
           contiguousAddress(dataset).has_value();
}

// The arena's first block for a read of rows rows at once: room for names
// of a typical length, which for a piece stays in the host's heap, below
// malloc's usual threshold for mapping a block of its own. The arena grows
// as the texts need.
std::size_t firstArenaBlock(std::size_t rows) {
    constexpr std::size_t kGuessPerString = 24;
    constexpr std::size_t kSmallestBlock = 64 * 1024;
    return std::max(kSmallestBlock, rows * kGuessPerString);
}

using Texts = std::span<const char* const>;

// Reads the texts of all count rows with H5Dread, a piece of rows at a time
// where readsInPieces allows (else all in one), and hands each piece to take
// in row order: the number of rows before it and a pointer per row, null for
// a null text, valid until take returns.
template <typename Take>
void forEachPiece(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit, Take take) {
    // In the file's character set, as for fixed-length texts.
    const HdfId memoryType = makeStringType(0, StringPadding::NullTerm, info.charset);
    const bool inPieces = readsInPieces(dataset, info, count);
    const std::size_t pieceRows = inPieces ? kVlenPieceRows : count;
    HdfVlenArena arena(limit.bytes, firstArenaBlock(pieceRows));
    HdfId dxpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_XFER));
    if (!dxpl.valid() || !arena.install(dxpl.get())) {
        throwHdfFailure("preparing a string read");
    }
    std::optional<HdfRowReader> pieces;
    // HDF5 allocates and clears its type-conversion buffer (up to 1 MiB) in
    // every H5Dread unless the transfer list brings one: the pieces bring
    // one of their size, used again by each and never cleared.
    std::vector<unsigned char, UninitialisedAllocator<unsigned char>> conversion;
    if (inPieces) {
        pieces.emplace(dataset, memoryType.get(), dxpl.get());
        conversion.resize(kVlenPieceRows * kConversionBytesPerRow);
        if (H5Pset_buffer(dxpl.get(), conversion.size(), conversion.data(), nullptr) < 0) {
            throwHdfFailure("preparing a string read");
        }
    }
    // Left uninitialised: H5Dread writes every pointer.
    std::vector<const char*, UninitialisedAllocator<const char*>> pointers(pieceRows);
    for (std::size_t first = 0; first < count; first += pieceRows) {
        const std::size_t rows = std::min(pieceRows, count - first);
        arena.rewind();
        const bool read =
            pieces ? pieces->read(first, rows, pointers.data())
                   : H5Dread(dataset.get(), memoryType.get(), H5S_ALL, H5S_ALL, dxpl.get(), pointers.data()) >= 0;
        limit.claimed = arena.claimed();
        if (arena.refused()) {
            H5Eclear2(H5E_DEFAULT);
            throw VlenLimitExceeded(arena.claimed());
        }
        if (!read) {
            throwHdfFailure("H5Dread");
        }
        take(first, Texts(pointers.data(), rows));
    }
}

std::string_view textOf(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

// The bytes to reserve for the texts of count rows, after a first piece of
// rows rows holding bytes: twice as much per row for the rest, since names
// grow longer further on (numbered names gain digits), but no more than the
// texts may still claim. Room reserved beyond the texts is never touched, so
// it takes address space, not memory; running short would copy the column.
std::size_t expectedBytes(std::size_t bytes, std::size_t rows, std::size_t count, std::uint64_t stillAllowed) {
    if (rows == count) {
        return bytes;
    }
    const std::uint64_t perRow = bytes / rows + 1;
    const std::uint64_t rest = perRow * (count - rows);
    return bytes + static_cast<std::size_t>(std::min(2 * rest, stillAllowed));
}

}  // namespace

std::vector<std::string> readVariableLengthStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                                   TextLimit& limit) {
    std::vector<std::string> texts;
    forEachPiece(dataset, info, count, limit, [&](std::size_t first, Texts piece) {
        // Once HDF5 has read the first piece, as for the column below.
        if (first == 0) {
            texts.reserve(count);
        }
        for (const char* text : piece) {
            texts.emplace_back(textOf(text));
        }
    });
    return texts;
}

StringColumn readVariableLengthStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                            TextLimit& limit) {
    StringColumn column;
    forEachPiece(dataset, info, count, limit, [&](std::size_t first, Texts piece) {
        if (first == 0) {
            std::size_t bytes = 0;
            for (const char* text : piece) {
                bytes += textOf(text).size();
            }
            column.reserve(count, expectedBytes(bytes, piece.size(), count, limit.bytes - limit.claimed));
        }
        for (const char* text : piece) {
            column.append(textOf(text));
        }
    });
    return column;
}

}  // namespace zelvor::hdf
