#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cff/CffExport.h"
#include "cfflib/hdf/CharacterSet.h"
#include "cfflib/hdf/IntegerType.h"
#include "cfflib/hdf/StorageLayout.h"
#include "cfflib/hdf/StringPadding.h"

namespace zelvor {

namespace hdf {
class HdfWriter;
}
class PendingFile;

// Writes arbitrary HDF5 content, malformed case files included, for tests,
// fuzzers and generators that must not touch HDF5 themselves. Paths are
// absolute and their parent groups must exist. Dimensions: {} for a scalar
// dataset, {n} for 1-D, {n, m} for 2-D and so on; the values fill them in
// row-major order. Every failure throws CffWriteError naming the file.
//
// The file is built in memory and appears under fileName at close(), whole,
// replacing any file there (PendingFile.h says how); until then, and when
// anything fails, fileName stays as it was.
class ZELVOR_CFF_API RawCaseWriter {
public:
    using Dims = std::vector<std::uint64_t>;

    // Prepares fileName's replacement: fails at once when its folder is
    // missing or not writable, or fileName is a directory.
    explicit RawCaseWriter(const std::string& fileName);
    // Abandons a file that close() has not written: nothing appears.
    ~RawCaseWriter();
    RawCaseWriter(const RawCaseWriter&) = delete;
    RawCaseWriter& operator=(const RawCaseWriter&) = delete;

    void createGroup(const std::string& path);

    // Integers stored as type; a value that type cannot hold is refused.
    void writeIntegers(const std::string& path, IntegerType type, const Dims& dims,
                       std::span<const std::int64_t> values, StorageLayout layout = StorageLayout::Contiguous);
    void writeUnsignedIntegers(const std::string& path, IntegerType type, const Dims& dims,
                               std::span<const std::uint64_t> values, StorageLayout layout = StorageLayout::Contiguous);
    // An integer dataset of any extent, huge ones included, whose data is
    // never written: chunked storage that takes no room in the file.
    void declareIntegers(const std::string& path, IntegerType type, const Dims& dims);
    void writeFloats(const std::string& path, const Dims& dims, std::span<const double> values);
    // A 1-D unsigned 8-bit dataset holding bytes exactly.
    void writeBytes(const std::string& path, std::string_view bytes, StorageLayout layout = StorageLayout::Contiguous);

    // Fixed-length strings of length bytes each, stored as given: shorter
    // values are filled with the padding's fill byte (blank for SpacePad, NUL
    // otherwise), longer ones are cut. Use {} dims for a scalar.
    void writeFixedStrings(const std::string& path, const Dims& dims, const std::vector<std::string>& values,
                           std::size_t length, StringPadding padding, CharacterSet charset = CharacterSet::Ascii);
    // Variable-length strings; an empty optional is stored as a null string.
    void writeVariableStrings(const std::string& path, const Dims& dims,
                              const std::vector<std::optional<std::string>>& values,
                              CharacterSet charset = CharacterSet::Ascii);

    void createSoftLink(const std::string& path, const std::string& target);
    void createExternalLink(const std::string& path, const std::string& otherFile, const std::string& otherObject);
    // A 1-D integer dataset of count elements whose raw data lives in
    // externalFile (which need not exist).
    void writeExternalStorage(const std::string& path, IntegerType type, std::uint64_t count,
                              const std::string& externalFile);
    // A 1-D integer dataset of count elements mapped from another file.
    void writeVirtual(const std::string& path, IntegerType type, std::uint64_t count, const std::string& sourceFile,
                      const std::string& sourceDataset);

    // Writes the file under its name, whole, or throws and leaves the name as
    // it was. Every later call fails.
    void close();

    const std::string& fileName() const noexcept { return fileName_; }

private:
    template <typename Write>
    void guarded(Write write);

    std::string fileName_;
    std::unique_ptr<PendingFile> pending_;
    std::unique_ptr<hdf::HdfWriter> writer_;
};

}  // namespace zelvor
