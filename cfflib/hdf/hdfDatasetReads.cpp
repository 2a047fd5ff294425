#include "cfflib/hdf/hdfDatasetReads.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "cfflib/hdf/HdfError.h"
#include "cfflib/hdf/UninitialisedAllocator.h"
#include "cfflib/hdf/cacheLineShift.h"
#include "cfflib/hdf/dataspaceExtent.h"
#include "cfflib/hdf/hdfStorage.h"
#include "cfflib/hdf/hdfStringTypes.h"
#include "cfflib/hdf/hdfVlenStrings.h"
#include "cfflib/hdf/largeBlocks.h"
#include "cfflib/hdf/readPlaced.h"

namespace zelvor::hdf {
namespace {

std::string className(H5T_class_t cls) {
    switch (cls) {
        case H5T_TIME: return "time";
        case H5T_BITFIELD: return "bitfield";
        case H5T_OPAQUE: return "opaque";
        case H5T_COMPOUND: return "compound";
        case H5T_REFERENCE: return "reference";
        case H5T_ENUM: return "enum";
        case H5T_VLEN: return "variable-length sequence";
        case H5T_ARRAY: return "array";
        default: return "unknown-class";
    }
}

// Aborts a conversion at the first value outside the memory type's range.
H5T_conv_ret_t abortOnRange(H5T_conv_except_t kind, hid_t, hid_t, void*, void*, void* outOfRange) {
    if (kind == H5T_CONV_EXCEPT_RANGE_HI || kind == H5T_CONV_EXCEPT_RANGE_LOW) {
        *static_cast<bool*>(outOfRange) = true;
        return H5T_CONV_ABORT;
    }
    return H5T_CONV_UNHANDLED;
}

template <typename T>
IntegerColumn<T> readIntegers(const HdfId& dataset, std::size_t count, hid_t memoryType, const char* typeName) {
    IntegerColumn<T> values;
    if (count == 0) {
        return values;
    }
    bool outOfRange = false;
    HdfId dxpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_XFER));
    if (!dxpl.valid() || H5Pset_type_conv_cb(dxpl.get(), &abortOnRange, &outOfRange) < 0) {
        throwHdfFailure("preparing a read");
    }
    values.resize(count);
    if (!readPlaced(dataset, memoryType, dxpl.get(), sizeof(T), alignof(T), count,
                    reinterpret_cast<char*>(values.data()))) {
        if (outOfRange) {
            H5Eclear2(H5E_DEFAULT);
            throw HdfError(HdfError::Kind::OutOfRange, std::string("a stored value does not fit ") + typeName);
        }
        throwHdfFailure("H5Dread");
    }
    return values;
}

// The end of a null-padded text of length bytes: past its last byte that is
// not NUL. Eight bytes are looked at in one step from the end; in the first
// word that holds a byte other than NUL, the count of leading zero bits of
// its little-endian value gives the NULs behind the text. Names are mostly
// far shorter than the longest one, which sets the length.
std::size_t endBeforeNulPadding(const char* text, std::size_t length) {
    std::size_t end = length;
    while (end >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + end - sizeof word, sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = std::byteswap(word);
        }
        if (word != 0) {
            return end - static_cast<std::size_t>(std::countl_zero(word)) / 8;
        }
        end -= sizeof word;
    }
    while (end > 0 && text[end - 1] == '\0') --end;
    return end;
}

// The length of a fixed-length text without its padding.
std::size_t trimmedLength(const char* text, std::size_t length, StringPadding padding) {
    std::size_t end = length;
    switch (padding) {
        case StringPadding::NullTerm: {
            const void* nul = std::memchr(text, '\0', length);
            end = nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - text);
            break;
        }
        case StringPadding::NullPad: end = endBeforeNulPadding(text, length); break;
        case StringPadding::SpacePad:
            while (end > 0 && text[end - 1] == ' ') --end;
            break;
    }
    return end;
}

}  // namespace

DatasetInfo describeDataset(const HdfId& dataset) {
    DatasetInfo info;
    HdfId type = HdfId::datatype(H5Dget_type(dataset.get()));
    if (!type.valid()) {
        throwHdfFailure("H5Dget_type");
    }
    const H5T_class_t cls = H5Tget_class(type.get());
    info.typeSize = H5Tget_size(type.get());
    switch (cls) {
        case H5T_INTEGER:
            info.dataClass = DataClass::Integer;
            info.isSigned = H5Tget_sign(type.get()) == H5T_SGN_2;
            break;
        case H5T_FLOAT:
            info.dataClass = DataClass::Float;
            info.isSigned = true;
            break;
        case H5T_STRING: {
            info.dataClass = DataClass::String;
            const htri_t variable = H5Tis_variable_str(type.get());
            if (variable < 0) {
                throwHdfFailure("H5Tis_variable_str");
            }
            info.variableString = variable > 0;
            info.padding = stringPaddingOf(H5Tget_strpad(type.get()));
            info.charset = characterSetOf(H5Tget_cset(type.get()));
            break;
        }
        default:
            info.dataClass = DataClass::Other;
            info.otherClassName = className(cls);
            break;
    }

    HdfId space = HdfId::dataspace(H5Dget_space(dataset.get()));
    if (!space.valid()) {
        throwHdfFailure("H5Dget_space");
    }
    switch (H5Sget_simple_extent_type(space.get())) {
        case H5S_SCALAR: info.space = SpaceKind::Scalar; break;
        case H5S_SIMPLE: info.space = SpaceKind::Simple; break;
        default: info.space = SpaceKind::Null; break;
    }
    if (info.space == SpaceKind::Simple) {
        const std::vector<hsize_t> dims = dataspaceExtent(space);
        info.dims.assign(dims.begin(), dims.end());
    }

    HdfId dcpl = HdfId::propertyList(H5Dget_create_plist(dataset.get()));
    if (!dcpl.valid()) {
        throwHdfFailure("H5Dget_create_plist");
    }
    info.storedBytes = H5Dget_storage_size(dataset.get());
    info.externalStorage = H5Pget_external_count(dcpl.get()) > 0;
    info.virtualLayout = H5Pget_layout(dcpl.get()) == H5D_VIRTUAL;
    return info;
}

IntegerColumn<std::int32_t> readInt32(const HdfId& dataset, std::size_t count) {
    return readIntegers<std::int32_t>(dataset, count, H5T_NATIVE_INT32, "a 32-bit signed integer");
}

IntegerColumn<std::uint64_t> readUInt64(const HdfId& dataset, std::size_t count) {
    return readIntegers<std::uint64_t>(dataset, count, H5T_NATIVE_UINT64, "a 64-bit unsigned integer");
}

void readBytes(const HdfId& dataset, std::size_t count, std::string& bytes) {
    const auto read = [&](char* data) {
        if (count >= kAdvisedForeignBytes) {
            adviseHugePagesWithin(data, count);
        }
        return count == 0 || readPlaced(dataset, H5T_NATIVE_UCHAR, H5P_DEFAULT, 1, 1, count, data);
    };
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Bytes past the old length are not cleared first: H5Dread writes them
    // all. A block of many megabytes is otherwise written twice.
    // The callback may not throw: a failure to prepare the read crosses it
    // as an exception_ptr.
    bool done = false;
    std::exception_ptr failure;
    bytes.resize_and_overwrite(count, [&](char* data, std::size_t) noexcept {
        try {
            done = read(data);
        } catch (...) {
            failure = std::current_exception();
        }
        return done ? count : 0;
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
#else
    bytes.resize(count);
    const bool done = read(bytes.data());
    bytes.resize(done ? count : 0);
#endif
    if (!done) {
        throwHdfFailure("H5Dread");
    }
}

namespace {

// The texts of a fixed-length string dataset as one H5Dread leaves them:
// count times the type's size, padding included, from rows() on. A large
// read's rows start up to a cache line into the buffer, where the copy out of
// the page cache is fast for them (cacheLineShift.h): nothing moves after the
// read. The memory type takes the file's character set (HDF5 will not
// convert between ASCII and UTF-8 strings), length and padding.
struct FixedTexts {
    StringColumn::Bytes bytes;
    std::size_t start = 0;

    const char* rows() const noexcept { return bytes.data() + start; }
};

FixedTexts readFixedTexts(const HdfId& dataset, const DatasetInfo& info, std::size_t count) {
    const HdfId memoryType = makeStringType(info.typeSize, info.padding, info.charset);
    const std::optional<std::uint64_t> address = placementAddress(dataset, count * info.typeSize);
    // Left uninitialised: H5Dread writes every byte of the rows.
    FixedTexts texts{StringColumn::Bytes(count * info.typeSize + (address ? kCacheLineBytes : 0))};
    if (address) {
        texts.start = cacheLineShift(*address, reinterpret_cast<std::uintptr_t>(texts.bytes.data()), 1);
    }
    if (H5Dread(dataset.get(), memoryType.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.bytes.data() + texts.start) < 0) {
        throwHdfFailure("H5Dread");
    }
    return texts;
}

}  // namespace

std::vector<std::string> readStrings(const HdfId& dataset, const DatasetInfo& info, std::size_t count,
                                     TextLimit& limit) {
    if (count == 0) {
        return {};
    }
    if (info.variableString) {
        return readVariableLengthStrings(dataset, info, count, limit);
    }
    const std::size_t length = info.typeSize;
    const FixedTexts raw = readFixedTexts(dataset, info, count);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char* text = raw.rows() + i * length;
        texts.emplace_back(text, trimmedLength(text, length, info.padding));
    }
    return texts;
}

namespace {

// The buffer HDF5 fills with fixed-length texts becomes the column as it is:
// each row keeps its place and its padding, and only its trimmed length,
// lengthOf(start of the row), is recorded, so no text is moved. Reading a
// large column a piece at a time, to take the lengths while each piece is in
// cache, measured slower than one read and one pass.
template <typename LengthOf>
StringColumn readPaddedColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count, LengthOf lengthOf) {
    FixedTexts texts = readFixedTexts(dataset, info, count);
    StringColumn column = StringColumn::padded(std::move(texts.bytes), info.typeSize, count, texts.start);
    column.fillLengths(lengthOf);
    return column;
}

// The padding decided once for the column, so that each row's loop is the
// one trimming rule alone.
StringColumn readFixedStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count) {
    const std::size_t length = info.typeSize;
    switch (info.padding) {
        case StringPadding::NullPad:
            return readPaddedColumn(dataset, info, count,
                                    [length](const char* text) { return endBeforeNulPadding(text, length); });
        case StringPadding::NullTerm:
            return readPaddedColumn(dataset, info, count, [length](const char* text) {
                return trimmedLength(text, length, StringPadding::NullTerm);
            });
        case StringPadding::SpacePad: break;
    }
    return readPaddedColumn(dataset, info, count, [length](const char* text) {
        return trimmedLength(text, length, StringPadding::SpacePad);
    });
}

}  // namespace

StringColumn readStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit) {
    if (count == 0) {
        return StringColumn();
    }
    if (info.variableString) {
        return readVariableLengthStringColumn(dataset, info, count, limit);
    }
    return readFixedStringColumn(dataset, info, count);
}

}  // namespace zelvor::hdf
