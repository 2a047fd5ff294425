/*
 * Builds an HDF5 file in memory and hands it back as a byte image. The constructor creates the
 * file, the write and create methods add objects to it, and close takes the image before it lets
 * the file go. Methods that take a list of values first check it against the dimensions, and
 * integers also against the stored type, so a refused call leaves no dataset behind. Most of them
 * then meet in writeDataset, while external and virtual storage build their own creation lists
 * because their values lie in other files. Failures are thrown as exceptions.
 */
#include "cfflib/hdf/HdfWriter.h"

#include <algorithm>

#include "cfflib/hdf/HdfError.h"
#include "dataspaceExtent.h"
#include "hdfStringTypes.h"

namespace zelvor::hdf {
namespace {

// The identifiers returned are HDF5's predefined types, which belong to the library and must not
// be closed; hence a plain hid_t and not an HdfId. The byte order concerns the file only: callers
// pass native values and HDF5 converts them while writing.
hid_t fileIntegerType(IntegerType type) {
    const bool be = type.bigEndian;
    switch (type.bits) {
        case 8: return type.isSigned ? (be ? H5T_STD_I8BE : H5T_STD_I8LE) : (be ? H5T_STD_U8BE : H5T_STD_U8LE);
        case 16: return type.isSigned ? (be ? H5T_STD_I16BE : H5T_STD_I16LE) : (be ? H5T_STD_U16BE : H5T_STD_U16LE);
        case 32: return type.isSigned ? (be ? H5T_STD_I32BE : H5T_STD_I32LE) : (be ? H5T_STD_U32BE : H5T_STD_U32LE);
        case 64: return type.isSigned ? (be ? H5T_STD_I64BE : H5T_STD_I64LE) : (be ? H5T_STD_U64BE : H5T_STD_U64LE);
        default: break;
    }
    throw HdfError(HdfError::Kind::Failed, "integer width " + std::to_string(type.bits) + " is not 8, 16, 32 or 64");
}

// No dimensions give 1, the single element of a scalar, and a dimension of 0 gives 0. So {2, 3}
// needs six values, {} exactly one and {0} an empty list.
std::uint64_t elementCount(const std::vector<std::uint64_t>& dims) {
    std::uint64_t count = 1;
    for (const std::uint64_t d : dims) count *= d;
    return count;
}

void requireCount(const std::string& path, const std::vector<std::uint64_t>& dims, std::size_t given) {
    if (elementCount(dims) != given) {
        throw HdfError(HdfError::Kind::Failed,
                       path + ": " + std::to_string(given) + " values do not fill the dimensions given");
    }
}

// Needed because HDF5's integer conversion by default clips a value that does not fit instead of
// failing: 300 written to an unsigned 8-bit type would be stored as 255.
void requireSignedFits(const std::string& path, IntegerType type, std::span<const std::int64_t> values) {
    // Every int64_t fits a signed 64-bit type, and the shift below could not express its lower
    // bound.
    if (type.bits >= 64 && type.isSigned) return;
    // The sign takes one bit: signed 8-bit has 7 value bits and allows -128 to 127, unsigned
    // 16-bit has 16 and allows 0 to 65535.
    const int valueBits = type.isSigned ? type.bits - 1 : type.bits;
    const std::int64_t low = type.isSigned ? -(std::int64_t{1} << valueBits) : 0;
    // Unsigned 64-bit has 64 value bits, too many to shift by. INT64_MAX is then no restriction on
    // the input, and only negative values are refused.
    const std::int64_t high = valueBits >= 63 ? INT64_MAX : (std::int64_t{1} << valueBits) - 1;
    for (const std::int64_t v : values) {
        if (v < low || v > high) {
            throw HdfError(HdfError::Kind::OutOfRange,
                           path + ": value " + std::to_string(v) + " does not fit the stored integer type");
        }
    }
}

void requireUnsignedFits(const std::string& path, IntegerType type, std::span<const std::uint64_t> values) {
    const int valueBits = type.isSigned ? type.bits - 1 : type.bits;
    // Only an unsigned 64-bit type gets here with 64 value bits. It holds every input, and a shift
    // by 64 would be undefined. A signed 64-bit type goes on with 63 bits and refuses values from
    // 2^63 up.
    if (valueBits >= 64) return;
    const std::uint64_t high = (std::uint64_t{1} << valueBits) - 1;
    for (const std::uint64_t v : values) {
        if (v > high) {
            throw HdfError(HdfError::Kind::OutOfRange,
                           path + ": value " + std::to_string(v) + " does not fit the stored integer type");
        }
    }
}

// Empty dims mean a scalar holding one element, which differs from {1}, an array of length one,
// and from {0}, an array without elements.
HdfId makeSpace(const std::vector<std::uint64_t>& dims) {
    if (dims.empty()) {
        return HdfId::dataspace(H5Screate(H5S_SCALAR));
    }
    return simpleDataspace(std::vector<hsize_t>(dims.begin(), dims.end()));
}

// How much the in-memory file grows at a time.
constexpr std::size_t kMemoryIncrement = std::size_t{1} << 20;

HdfId inMemoryFileAccess() {
    HdfId fapl = HdfId::propertyList(H5Pcreate(H5P_FILE_ACCESS));
    // The false turns off the backing store, so closing the file writes nothing to disk and the
    // image taken in close is the only result.
    if (!fapl.valid() || H5Pset_fapl_core(fapl.get(), kMemoryIncrement, false) < 0) {
        throwHdfFailure("preparing file access");
    }
    return fapl;
}

}  // namespace

HdfWriter::HdfWriter(const std::string& name) {
    HdfId fapl = inMemoryFileAccess();
    file_ = HdfId::file(H5Fcreate(name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl.get()));
    if (!file_.valid()) {
        throwHdfFailure("H5Fcreate");
    }
}

void HdfWriter::createGroup(const std::string& path) {
    HdfId group = HdfId::group(H5Gcreate2(file_.get(), path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!group.valid()) {
        throwHdfFailure("H5Gcreate2 of " + path);
    }
}

// Creates the dataset and fills it in one go. The parent group must already exist, because the
// default link creation list makes no missing groups. A null data pointer creates the dataset
// without writing values. With neither Compact nor Chunked the creation list keeps HDF5's default
// layout, which is contiguous.
void HdfWriter::writeDataset(const std::string& path, hid_t fileType, hid_t memoryType,
                             const std::vector<std::uint64_t>& dims, const void* data, StorageLayout layout) {
    HdfId space = makeSpace(dims);
    HdfId dcpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_CREATE));
    if (!space.valid() || !dcpl.valid()) {
        throwHdfFailure("preparing " + path);
    }
    // Compact data sits in the object header, which limits it to less than 64 KiB; a larger
    // dataset is refused by H5Dcreate2 below.
    if (layout == StorageLayout::Compact && H5Pset_layout(dcpl.get(), H5D_COMPACT) < 0) {
        throwHdfFailure("compact layout of " + path);
    }
    if (layout == StorageLayout::Chunked) {
        std::vector<hsize_t> chunk(dims.size());
        std::transform(dims.begin(), dims.end(), chunk.begin(),
                       [](std::uint64_t d) { return static_cast<hsize_t>(std::clamp<std::uint64_t>(d, 1, 4096)); });
        if (H5Pset_chunk(dcpl.get(), static_cast<int>(chunk.size()), chunk.data()) < 0) {
            throwHdfFailure("chunked layout of " + path);
        }
    }
    HdfId dataset = HdfId::dataset(
        H5Dcreate2(file_.get(), path.c_str(), fileType, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
    if (!dataset.valid()) {
        throwHdfFailure("H5Dcreate2 of " + path);
    }
    if (data != nullptr && elementCount(dims) > 0 &&
        H5Dwrite(dataset.get(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) {
        throwHdfFailure("H5Dwrite of " + path);
    }
}

void HdfWriter::writeIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims,
                              std::span<const std::int64_t> values, StorageLayout layout) {
    requireCount(path, dims, values.size());
    requireSignedFits(path, type, values);
    writeDataset(path, fileIntegerType(type), H5T_NATIVE_INT64, dims, values.data(), layout);
}

void HdfWriter::writeUnsignedIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims,
                                      std::span<const std::uint64_t> values, StorageLayout layout) {
    requireCount(path, dims, values.size());
    requireUnsignedFits(path, type, values);
    writeDataset(path, fileIntegerType(type), H5T_NATIVE_UINT64, dims, values.data(), layout);
}

// Gives a dataset its shape and type but no values. Chunked storage is by default allocated only
// as chunks are written, so even huge dimensions take no room for elements.
void HdfWriter::declareIntegers(const std::string& path, IntegerType type, const std::vector<std::uint64_t>& dims) {
    writeDataset(path, fileIntegerType(type), H5T_NATIVE_INT64, dims, nullptr, StorageLayout::Chunked);
}

void HdfWriter::writeFloats(const std::string& path, const std::vector<std::uint64_t>& dims,
                            std::span<const double> values, StorageLayout layout) {
    requireCount(path, dims, values.size());
    writeDataset(path, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, dims, values.data(), layout);
}

// Yields a 1-D unsigned 8-bit dataset, the byte form that settingsBlocks.cpp accepts. Empty input
// gives dims {0}, and writeDataset then skips the write.
void HdfWriter::writeBytes(const std::string& path, std::string_view bytes, StorageLayout layout) {
    writeDataset(path, H5T_STD_U8LE, H5T_NATIVE_UCHAR, {bytes.size()}, bytes.data(), layout);
}

void HdfWriter::writeFixedStrings(const std::string& path, const std::vector<std::uint64_t>& dims,
                                  const std::vector<std::string>& values, std::size_t length, StringPadding padding,
                                  CharacterSet charset, StorageLayout layout) {
    requireCount(path, dims, values.size());
    if (length == 0) {
        throw HdfError(HdfError::Kind::Failed, path + ": a fixed-length string needs a length of at least 1");
    }
    const char fill = padding == StringPadding::SpacePad ? ' ' : '\0';
    // One block holds all strings in slots of length bytes, filled beforehand so that short values
    // come out padded. With length 4 and space padding, "ab" is stored as "ab" and two spaces, and
    // "abcdef" is cut to "abcd".
    std::vector<char> raw(values.size() * length, fill);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::copy_n(values[i].data(), std::min(length, values[i].size()), raw.data() + i * length);
    }
    HdfId type = makeStringType(length, padding, charset);
    // The same type describes memory and file, so the padded bytes are stored as laid out here.
    writeDataset(path, type.get(), type.get(), dims, raw.data(), layout);
}

void HdfWriter::writeVariableStrings(const std::string& path, const std::vector<std::uint64_t>& dims,
                                     const std::vector<std::optional<std::string>>& values, CharacterSet charset,
                                     StorageLayout layout) {
    requireCount(path, dims, values.size());
    // The pointers refer into values, which must stay unchanged until H5Dwrite has copied the
    // texts. An absent value becomes a null pointer, distinct from an empty string. Each text ends
    // at its first NUL, since HDF5 gets no length with it.
    std::vector<const char*> pointers(values.size());
    std::transform(values.begin(), values.end(), pointers.begin(),
                   [](const std::optional<std::string>& v) { return v ? v->c_str() : nullptr; });
    HdfId type = makeStringType(0, StringPadding::NullTerm, charset);
    writeDataset(path, type.get(), type.get(), dims, pointers.data(), layout);
}

// HDF5 does not look for the target, so a link that leads nowhere, or to itself, can be made.
void HdfWriter::createSoftLink(const std::string& path, const std::string& target) {
    if (H5Lcreate_soft(target.c_str(), file_.get(), path.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0) {
        throwHdfFailure("H5Lcreate_soft of " + path);
    }
}

void HdfWriter::createExternalLink(const std::string& path, const std::string& otherFile,
                                   const std::string& otherObject) {
    if (H5Lcreate_external(otherFile.c_str(), otherObject.c_str(), file_.get(), path.c_str(), H5P_DEFAULT,
                           H5P_DEFAULT) < 0) {
        throwHdfFailure("H5Lcreate_external of " + path);
    }
}

void HdfWriter::writeExternalStorage(const std::string& path, IntegerType type, std::uint64_t count,
                                     const std::string& externalFile) {
    const hid_t fileType = fileIntegerType(type);
    HdfId dcpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_CREATE));
    // The size reserved in the external file is in bytes: 10 values of 16 bits take 20. No values
    // are written here; the dataset only records the file name, offset 0 and this size.
    const hsize_t bytes = static_cast<hsize_t>(count) * H5Tget_size(fileType);
    if (!dcpl.valid() || H5Pset_external(dcpl.get(), externalFile.c_str(), 0, bytes) < 0) {
        throwHdfFailure("external storage of " + path);
    }
    HdfId space = makeSpace({count});
    HdfId dataset = HdfId::dataset(
        H5Dcreate2(file_.get(), path.c_str(), fileType, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
    if (!dataset.valid()) {
        throwHdfFailure("H5Dcreate2 of " + path);
    }
}

void HdfWriter::writeVirtual(const std::string& path, IntegerType type, std::uint64_t count,
                             const std::string& sourceFile, const std::string& sourceDataset) {
    HdfId space = makeSpace({count});
    HdfId dcpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_CREATE));
    if (!space.valid() || !dcpl.valid() ||
        H5Pset_virtual(dcpl.get(), space.get(), sourceFile.c_str(), sourceDataset.c_str(), space.get()) < 0) {
        throwHdfFailure("virtual layout of " + path);
    }
    HdfId dataset = HdfId::dataset(H5Dcreate2(file_.get(), path.c_str(), fileIntegerType(type), space.get(),
                                              H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
    if (!dataset.valid()) {
        throwHdfFailure("H5Dcreate2 of " + path);
    }
}

std::vector<char> HdfWriter::close() {
    if (!file_.valid()) {
        throw HdfError(HdfError::Kind::Failed, "the file is closed");
    }
    // Flushed first so that data and metadata still in HDF5's caches are part of the image.
    if (H5Fflush(file_.get(), H5F_SCOPE_LOCAL) < 0) {
        throwHdfFailure("H5Fflush");
    }
    // With a null buffer the call only reports the size; the second call copies the bytes and must
    // return the same number.
    const ssize_t size = H5Fget_file_image(file_.get(), nullptr, 0);
    if (size < 0) {
        throwHdfFailure("H5Fget_file_image");
    }
    std::vector<char> image(static_cast<std::size_t>(size));
    if (H5Fget_file_image(file_.get(), image.data(), image.size()) != size) {
        throwHdfFailure("H5Fget_file_image");
    }
    // Comes after the copy because the contents vanish with the file. If closing fails, the
    // exception discards the image too.
    if (!file_.close()) {
        throwHdfFailure("H5Fclose");
    }
    return image;
}

}  // namespace zelvor::hdf
