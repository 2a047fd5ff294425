/*
 * Writes an HDF5 file piece by piece and puts it at its final path only once it is complete.
 * Construction opens a temporary file beside the target, then the HDF5 writer; the write methods
 * pass their arguments on through guarded, which turns HDF5 failures into CffWriteError. close()
 * takes the finished bytes from the HDF5 writer and has the pending file write them and rename
 * itself over the target. Without a successful close() the target keeps its old content.
 */
#include "cfflib/writer/RawCaseWriter.h"

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfWriter.h"
#include "cfflib/writer/CffWriteError.h"
#include "cfflib/writer/PendingFile.h"

namespace zelvor {

// Runs write on the open HDF5 writer. An empty writer_ means that close() got its image, so any
// later call, a second close() included, throws. Only HdfError is translated, to name the target
// rather than the temporary; other exceptions, such as std::bad_alloc, pass through unchanged.
template <typename Write>
void RawCaseWriter::guarded(Write write) {
    const hdf::HdfErrorScope quiet;
    if (!writer_) {
        throw CffWriteError(fileName_, "the file is already closed");
    }
    try {
        write(*writer_);
    } catch (const hdf::HdfError& e) {
        throw CffWriteError(fileName_, e.what());
    }
}

// The temporary file comes first, so that what the system refuses (a missing
// or read-only folder) is said before any work and in its own words.
RawCaseWriter::RawCaseWriter(const std::string& fileName)
    : fileName_(fileName), pending_(std::make_unique<PendingFile>(fileName)) {
    const hdf::HdfErrorScope quiet;
    try {
        // Named after the temporary, which no other file open in this process can be.
        writer_ = std::make_unique<hdf::HdfWriter>(pending_->temporaryPath());
    } catch (const hdf::HdfError& e) {
        // The destructor does not run after a throw here, but pending_ is already built and its
        // own destructor removes the temporary.
        throw CffWriteError(fileName_, std::string("cannot create the file: ") + e.what());
    }
}

// Resets writer_ by hand so that it goes while quiet is still in force; members are otherwise
// destroyed after this body, when quiet is gone.
RawCaseWriter::~RawCaseWriter() {
    const hdf::HdfErrorScope quiet;
    writer_.reset();
}

void RawCaseWriter::createGroup(const std::string& path) {
    guarded([&](hdf::HdfWriter& w) { w.createGroup(path); });
}

void RawCaseWriter::writeIntegers(const std::string& path, IntegerType type, const Dims& dims,
                                  std::span<const std::int64_t> values, StorageLayout layout) {
    guarded([&](hdf::HdfWriter& w) { w.writeIntegers(path, type, dims, values, layout); });
}

// Takes values that writeIntegers cannot: anything above 9223372036854775807 does not fit its
// std::int64_t span.
void RawCaseWriter::writeUnsignedIntegers(const std::string& path, IntegerType type, const Dims& dims,
                                          std::span<const std::uint64_t> values, StorageLayout layout) {
    guarded([&](hdf::HdfWriter& w) { w.writeUnsignedIntegers(path, type, dims, values, layout); });
}

void RawCaseWriter::declareIntegers(const std::string& path, IntegerType type, const Dims& dims) {
    guarded([&](hdf::HdfWriter& w) { w.declareIntegers(path, type, dims); });
}

void RawCaseWriter::writeFloats(const std::string& path, const Dims& dims, std::span<const double> values) {
    guarded([&](hdf::HdfWriter& w) { w.writeFloats(path, dims, values, StorageLayout::Contiguous); });
}

void RawCaseWriter::writeBytes(const std::string& path, std::string_view bytes, StorageLayout layout) {
    guarded([&](hdf::HdfWriter& w) { w.writeBytes(path, bytes, layout); });
}

void RawCaseWriter::writeFixedStrings(const std::string& path, const Dims& dims, const std::vector<std::string>& values,
                                      std::size_t length, StringPadding padding, CharacterSet charset) {
    guarded([&](hdf::HdfWriter& w) {
        w.writeFixedStrings(path, dims, values, length, padding, charset, StorageLayout::Contiguous);
    });
}

// An entry without a value is distinct from an empty string and reaches the HDF5 writer as such.
void RawCaseWriter::writeVariableStrings(const std::string& path, const Dims& dims,
                                         const std::vector<std::optional<std::string>>& values, CharacterSet charset) {
    guarded([&](hdf::HdfWriter& w) { w.writeVariableStrings(path, dims, values, charset, StorageLayout::Contiguous); });
}

void RawCaseWriter::createSoftLink(const std::string& path, const std::string& target) {
    guarded([&](hdf::HdfWriter& w) { w.createSoftLink(path, target); });
}

void RawCaseWriter::createExternalLink(const std::string& path, const std::string& otherFile,
                                       const std::string& otherObject) {
    guarded([&](hdf::HdfWriter& w) { w.createExternalLink(path, otherFile, otherObject); });
}

void RawCaseWriter::writeExternalStorage(const std::string& path, IntegerType type, std::uint64_t count,
                                         const std::string& externalFile) {
    guarded([&](hdf::HdfWriter& w) { w.writeExternalStorage(path, type, count, externalFile); });
}

void RawCaseWriter::writeVirtual(const std::string& path, IntegerType type, std::uint64_t count,
                                 const std::string& sourceFile, const std::string& sourceDataset) {
    guarded([&](hdf::HdfWriter& w) { w.writeVirtual(path, type, count, sourceFile, sourceDataset); });
}

// The writer goes before the commit, so a failed commit also leaves the file closed: its temporary
// is deleted and close() cannot be tried again. The commit stays outside guarded because it throws
// CffWriteError itself.
void RawCaseWriter::close() {
    std::vector<char> image;
    guarded([&](hdf::HdfWriter& w) { image = w.close(); });
    writer_.reset();
    pending_->commit(image);
}

}  // namespace zelvor
