#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cfflib/hdf/DatasetInfo.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/IntegerColumn.h"
#include "cfflib/hdf/StringColumn.h"
#include "cfflib/hdf/hdfStorage.h"

namespace zelvor {

class MemoryBudget;
struct TextCost;

// Reads the objects of one case file for the layout checks and turns every
// problem into a CffFormatError that names the file and the object.
class LayoutReader {
public:
    struct Dataset {
        std::string path;
        hdf::HdfId id;
        hdf::DatasetInfo info;
        std::size_t elements = 0;     // product of the dimensions, checked for overflow
        hdf::DatasetStorage storage;  // checked against the declaration before it is returned
    };
    struct Group {
        std::string path;
        hdf::HdfId id;
    };

    // fileBytes is the file's size on disk, which bounds what its datasets
    // may store; every read takes what it allocates from budget first.
    LayoutReader(const hdf::HdfReader& reader, const std::string& fileName, std::uint64_t fileBytes,
                 MemoryBudget& budget)
        : reader_(reader), fileName_(fileName), fileBytes_(fileBytes), budget_(budget) {}

    [[noreturn]] void fail(const std::string& path, const std::string& problem) const;
    std::uint64_t fileBytes() const noexcept { return fileBytes_; }

    // The group or dataset named name inside the open group parent, looked up
    // from parent itself, as the path-taking forms below do from the root.
    std::optional<Group> optionalGroup(const Group& parent, const std::string& name) const;
    std::optional<Dataset> optionalDataset(const Group& parent, const std::string& name) const;
    Dataset requiredDataset(const Group& parent, const std::string& name) const;

    // The group at path, or nothing when absent. Anything else there fails.
    std::optional<Group> optionalGroup(const std::string& path) const;
    // The dataset at path, described, or nothing when absent. Anything else
    // there fails, as do datasets whose data lives in or comes from other files.
    std::optional<Dataset> optionalDataset(const std::string& path) const;
    Dataset requiredDataset(const std::string& path) const;

    std::vector<std::string> memberNames(const Group& group) const;

    // Takes bytes from the file's memory budget for what will be built from
    // dataset, before it is allocated; fails naming the dataset when the
    // budget cannot give them. Every read below does this for itself.
    void takeMemory(const Dataset& dataset, std::uint64_t bytes) const;

    // Whole-dataset reads; element counts are the ones checked before.
    hdf::IntegerColumn<std::int32_t> readInt32(const Dataset& dataset) const;
    hdf::IntegerColumn<std::uint64_t> readUInt64(const Dataset& dataset) const;
    hdf::StringColumn readStringColumn(const Dataset& dataset) const;
    // The text of a 1-D unsigned 8-bit dataset or a scalar string dataset
    // into text (see hdf::readText). It takes copies times the text from the
    // budget, for the text and what the caller builds from it, plus the chunk
    // HDF5 decodes into.
    void readText(const Dataset& dataset, std::uint64_t copies, std::string& text) const;

private:
    std::optional<Group> foundGroup(const std::string& path, hdf::HdfObjectLookup found) const;
    std::optional<Dataset> describedDataset(const std::string& path, hdf::HdfObjectLookup found) const;
    // The bytes of fixed-length texts as stored.
    std::uint64_t textBytes(const Dataset& dataset) const;
    template <typename Read>
    auto readTexts(const Dataset& dataset, const TextCost& cost, Read read) const;

    const hdf::HdfReader& reader_;
    const std::string& fileName_;
    std::uint64_t fileBytes_;
    MemoryBudget& budget_;
};

}  // namespace zelvor
