#include "cfflib/hdf/readPlaced.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cfflib/hdf/HdfRowReader.h"
#include "cfflib/hdf/cacheLineShift.h"
#include "cfflib/hdf/hdfStorage.h"

namespace zelvor::hdf {
namespace {

// Where in buffer (kPageBytes and alignment larger than a piece) a piece of
// data stored at pieceAddress is read to, for data that is slow to copy to
// its destination: the slow band's width or a little more after the data's
// place, rounded up to alignment. Both copies then run at full speed: the
// kernel's to the buffer, which lies that far after the data, and the one
// from the buffer to the destination, which lies less than that after the
// data, so before the buffer's place.
char* pieceBufferPlace(char* buffer, std::uint64_t pieceAddress, std::size_t alignment) {
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    std::size_t offset =
        static_cast<std::size_t>((pieceAddress + kSlowBandBytes + kPageBytes - start % kPageBytes) % kPageBytes);
    offset = (offset + alignment - 1) / alignment * alignment;
    return buffer + offset;
}

// Reads every row of rows into data through a buffer, a piece at a time.
// Each piece's destination lies as far from its file place as the first's,
// so every piece needs the buffer.
bool readThroughBuffer(HdfRowReader& rows, std::size_t rowBytes, std::size_t alignment, char* data,
                       std::uint64_t fileAddress) {
    const std::uint64_t rowsPerPiece = std::max<std::uint64_t>(1, kPieceBytes / rowBytes);
    // new[] aligns the buffer for any element of 16 bytes or less.
    const std::unique_ptr<char[]> buffer(new char[rowsPerPiece * rowBytes + kPageBytes + alignment]);
    for (std::uint64_t first = 0; first < rows.rows(); first += rowsPerPiece) {
        const std::uint64_t count = std::min(rowsPerPiece, rows.rows() - first);
        char* const piece = pieceBufferPlace(buffer.get(), fileAddress + first * rowBytes, alignment);
        if (!rows.read(first, count, piece)) {
            return false;
        }
        std::memcpy(data + first * rowBytes, piece, count * rowBytes);
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> placementAddress(const HdfId& dataset, std::size_t bytes) {
    return bytes >= kLinePlacedReadBytes ? contiguousAddress(dataset) : std::nullopt;
}

bool readPlaced(const HdfId& dataset, hid_t memoryType, hid_t transfer, std::size_t elementBytes, std::size_t alignment,
                std::size_t count, char* data) {
    const std::optional<std::uint64_t> address = placementAddress(dataset, count * elementBytes);
    if (address && inSlowBand(*address, reinterpret_cast<std::uintptr_t>(data))) {
        HdfRowReader rows(dataset, memoryType, transfer);
        const std::uint64_t perRow = rows.elementsPerRow();
        if (rows.rows() > 0 && perRow > 0 && perRow <= kPieceBytes / elementBytes) {
            return readThroughBuffer(rows, perRow * elementBytes, alignment, data, *address);
        }
    }
    return H5Dread(dataset.get(), memoryType, H5S_ALL, H5S_ALL, transfer, data) >= 0;
}

}  // namespace zelvor::hdf
