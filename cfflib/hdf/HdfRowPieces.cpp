/*
 * Selects a run of rows in a one-dimensional dataset together with an equally long run at the
 * front of one reusable memory dataspace, so successive pieces need no new dataspace.
 */
#include "cfflib/hdf/HdfRowPieces.h"

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {

HdfRowPieces::HdfRowPieces(const HdfId& dataset, std::size_t pieceRows)
    : file_(HdfId::dataspace(H5Dget_space(dataset.get()))) {
    if (!file_.valid()) {
        throwHdfFailure("H5Dget_space");
    }
    const hsize_t extent = pieceRows;
    memory_ = HdfId::dataspace(H5Screate_simple(1, &extent, nullptr));
    if (!memory_.valid()) {
        throwHdfFailure("H5Screate_simple");
    }
}

// Precondition: rows is at most the constructor's pieceRows; a shorter last piece uses just the
// front of the memory.
void HdfRowPieces::select(std::size_t first, std::size_t rows) {
    const hsize_t start = first;
    const hsize_t count = rows;
    const hsize_t origin = 0;
    if (H5Sselect_hyperslab(file_.get(), H5S_SELECT_SET, &start, nullptr, &count, nullptr) < 0 ||
        H5Sselect_hyperslab(memory_.get(), H5S_SELECT_SET, &origin, nullptr, &count, nullptr) < 0) {
        throwHdfFailure("H5Sselect_hyperslab");
    }
}

}  // namespace zelvor::hdf
