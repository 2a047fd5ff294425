#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/StringColumn.h"

namespace zelvor {

// Reads the objects of one case file for the layout checks and turns every
// problem into a CffFormatError that names the file and the object.
class LayoutReader {
public:
    struct Dataset {
        std::string path;
        hdf::HdfId id;
        hdf::DatasetInfo info;
        std::size_t elements = 0;  // product of the dimensions, checked for overflow
    };

    LayoutReader(const hdf::HdfReader& reader, const std::string& fileName) : reader_(reader), fileName_(fileName) {}

    [[noreturn]] void fail(const std::string& path, const std::string& problem) const;

    // The group at path, or nothing when absent. Anything else there fails.
    std::optional<hdf::HdfId> optionalGroup(const std::string& path) const;
    // The dataset at path, described, or nothing when absent. Anything else
    // there fails, as do datasets whose data lives in or comes from other files.
    std::optional<Dataset> optionalDataset(const std::string& path) const;
    Dataset requiredDataset(const std::string& path) const;

    std::vector<std::string> memberNames(const std::string& path, const hdf::HdfId& group) const;

    // Whole-dataset reads; element counts are the ones checked before.
    std::vector<std::int32_t> readInt32(const Dataset& dataset) const;
    std::vector<std::uint64_t> readUInt64(const Dataset& dataset) const;
    void readBytes(const Dataset& dataset, std::string& bytes) const;
    std::vector<std::string> readStrings(const Dataset& dataset) const;
    StringColumn readStringColumn(const Dataset& dataset) const;

private:
    const hdf::HdfReader& reader_;
    const std::string& fileName_;
};

}  // namespace zelvor
