#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cfflib/hdf/CharacterSet.h"
#include "cfflib/hdf/StringPadding.h"

namespace zelvor::hdf {

enum class DataClass { Integer, Float, String, Other };
enum class SpaceKind { Scalar, Simple, Null };

// What a dataset declares about itself, read before any of its data.
struct DatasetInfo {
    DataClass dataClass = DataClass::Other;
    std::string otherClassName;  // e.g. "compound", when dataClass is Other
    bool isSigned = false;       // integers
    std::size_t typeSize = 0;    // bytes per element (fixed-length strings: their length)
    bool variableString = false;
    StringPadding padding = StringPadding::NullTerm;
    CharacterSet charset = CharacterSet::Ascii;

    SpaceKind space = SpaceKind::Simple;
    std::vector<std::uint64_t> dims;  // empty for scalar and null dataspaces

    std::uint64_t storedBytes = 0;  // bytes the file holds for the data (compressed, if so)
    bool externalStorage = false;   // raw data kept in other files
    bool virtualLayout = false;     // data mapped from other datasets, maybe other files
};

}  // namespace zelvor::hdf
