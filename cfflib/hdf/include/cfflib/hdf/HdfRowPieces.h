#pragma once

#include <hdf5.h>

#include <cstddef>

#include "cfflib/hdf/HdfId.h"

namespace zelvor::hdf {

// The rows of a one-dimensional dataset, read a piece of consecutive rows at
// a time: the file's dataspace with the piece's rows selected, and a memory
// dataspace of as many elements. Throws HdfError.
class HdfRowPieces {
public:
    // pieceRows > 0 is the most rows a piece has.
    HdfRowPieces(const HdfId& dataset, std::size_t pieceRows);

    // Selects rows [first, first + rows), rows <= pieceRows.
    void select(std::size_t first, std::size_t rows);

    hid_t fileSpace() const noexcept { return file_.get(); }
    hid_t memorySpace() const noexcept { return memory_.get(); }

private:
    HdfId file_;
    HdfId memory_;
};

}  // namespace zelvor::hdf
