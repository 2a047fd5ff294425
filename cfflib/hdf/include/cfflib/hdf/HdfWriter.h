#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cfflib/hdf/CharacterSet.h"
#include "cfflib/hdf/HdfId.h"
#include "cfflib/hdf/IntegerType.h"
#include "cfflib/hdf/StorageLayout.h"
#include "cfflib/hdf/StringPadding.h"

namespace zelvor::hdf {

// Writes objects of any shape and type into a new HDF5 file, malformed ones
// included. Paths are absolute; parent groups must exist. Dimensions: empty
// for a scalar dataset. Throws HdfError.
//
// The file is built in memory and handed over as bytes: HDF5 never writes to
// a disk here, so a full disk or a file size limit is never an HDF5 failure.
// Such a failure (at H5Fcreate, at a write or late, at H5Fclose) leaves
// libhdf5 with an identifier it can neither close nor forget: H5close then
// reports an infinite loop or crashes. The caller writes the bytes itself.
class HdfWriter {
public:
    // Starts an empty file in memory; name is what HDF5's messages call it
    // and must not be the name of another file open in this process.
    explicit HdfWriter(const std::string& name);

    void createGroup(const std::string& path);
    void writeIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims,
                       std::span<const std::int64_t> values, StorageLayout layout);
    void writeUnsignedIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims,
                               std::span<const std::uint64_t> values, StorageLayout layout);
    // A chunked integer dataset of the given extent whose data is never
    // written, so that it takes no room in the file whatever its size.
    void declareIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims);
    void writeFloats(const std::string& path, const std::vector<std::uint64_t>& dims, std::span<const double> values,
                     StorageLayout layout);
    // A 1-D unsigned 8-bit dataset holding bytes exactly.
    void writeBytes(const std::string& path, std::string_view bytes, StorageLayout layout);
    // Raw bytes, every element of length bytes; shorter values are filled
    // with the padding's fill byte, longer ones cut.
    void writeFixedStrings(const std::string& path, const std::vector<std::uint64_t>& dims,
                           const std::vector<std::string>& values, std::size_t length, StringPadding padding,
                           CharacterSet charset, StorageLayout layout);
    void writeVariableStrings(const std::string& path, const std::vector<std::uint64_t>& dims,
                              const std::vector<std::optional<std::string>>& values, CharacterSet charset,
                              StorageLayout layout);
    void createSoftLink(const std::string& path, const std::string& target);
    void createExternalLink(const std::string& path, const std::string& otherFile, const std::string& otherObject);
    // A 1-D integer dataset whose raw data lives in externalFile.
    void writeExternalStorage(const std::string& path, IntegerType type, std::uint64_t count,
                              const std::string& externalFile);
    // A 1-D integer dataset mapped from sourceDataset in sourceFile.
    void writeVirtual(const std::string& path, IntegerType type, std::uint64_t count, const std::string& sourceFile,
                      const std::string& sourceDataset);

    // Flushes and closes the file and returns its bytes: the whole file.
    // Every later call fails.
    std::vector<char> close();

private:
    void writeDataset(const std::string& path, hid_t fileType, hid_t memoryType, const std::vector<std::uint64_t>& dims,
                      const void* data, StorageLayout layout);

    HdfId file_;
};

}  // namespace zelvor::hdf
