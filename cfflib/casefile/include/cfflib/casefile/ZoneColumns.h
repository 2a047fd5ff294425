#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/StringColumn.h"

namespace zelvor {

// The columns of one zone class, one row per zone in file order. Optional
// columns that the file lacks stay empty; lookups then answer 0 or "".
struct ZoneColumns {
    hdf::IntegerColumn<std::int32_t> ids;
    hdf::StringColumn names;
    hdf::StringColumn types;
    hdf::IntegerColumn<std::int32_t> info;    // row-major, infoWidth values per row
    hdf::IntegerColumn<std::uint64_t> sizes;  // row-major, kZoneSizeCount values per row
    // Face zones only: the cell zones on side s of row i are
    // cells[s][offsets[s][i] .. offsets[s][i + 1]).
    std::array<hdf::IntegerColumn<std::uint64_t>, 2> offsets;
    std::array<hdf::IntegerColumn<std::int32_t>, 2> cells;

    std::size_t rows() const noexcept { return ids.size(); }
};

}  // namespace zelvor
