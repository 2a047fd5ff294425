/*
 * Describes an HDF5 dataset's type, shape and storage, and reads whole datasets into integer
 * columns, string columns or a single text. The DatasetInfo from describeDataset steers the string
 * and text readers between fixed-length, variable-length and byte-wise reads, while the integer
 * readers need just the dataset and a count. The count has to match the dataset's number of
 * elements: buffers are sized from it, and readWhole receives a bare pointer that carries no size.
 */
#include "cfflib/hdf/hdfDatasetReads.h"

#include <cstring>
#include <vector>

#include "cfflib/hdf/HdfError.h"
#include "dataspaceExtent.h"
#include "hdfReadWhole.h"
#include "hdfStringTypes.h"
#include "hdfVlenStrings.h"
#include "resizeForOverwrite.h"

namespace zelvor::hdf {
namespace {

// Integers, floats and strings have their own cases in describeDataset and don't reach this
// function, so the default stands for classes without a name here.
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
    // Other conversion exceptions keep HDF5's own handling and leave the flag false, so they are
    // not reported as a range error.
    return H5T_CONV_UNHANDLED;
}

// Reads through a transfer list that carries abortOnRange. Without the callback HDF5 clamps
// silently: a stored 3000000000 read as a 32-bit signed integer would arrive as 2147483647. With
// it the read fails instead.
template <typename T>
IntegerColumn<T> readIntegers(const HdfId& dataset, std::size_t count, hid_t memoryType, const char* typeName) {
    IntegerColumn<T> values;
    if (count == 0) {
        return values;
    }
    // The transfer list keeps this variable's address, so it has to live until the read is over.
    bool outOfRange = false;
    const HdfId dxpl = HdfId::propertyList(H5Pcreate(H5P_DATASET_XFER));
    if (!dxpl.valid() || H5Pset_type_conv_cb(dxpl.get(), &abortOnRange, &outOfRange) < 0) {
        throwHdfFailure("preparing a read");
    }
    values.resize(count);
    try {
        readWhole(dataset, memoryType, dxpl.get(), values.data());
    } catch (const HdfError&) {
        // HDF5 reports an aborted conversion as an ordinary read failure; the flag is what tells a
        // value that doesn't fit from, say, an I/O error.
        if (outOfRange) {
            throw HdfError(HdfError::Kind::OutOfRange, std::string("a stored value does not fit ") + typeName);
        }
        throw;
    }
    return values;
}

// The length of a fixed-length text without its padding: up to the first
// NUL of a null-terminated text, before the trailing NULs or blanks of a
// padded one (NULs and blanks inside it are text).
std::size_t trimmedLength(const char* text, std::size_t length, StringPadding padding) {
    // Take the 8 bytes "AB", NUL, "C" and four NULs: NullTerm gives 2, NullPad gives 4. A NullTerm
    // text that fills its whole length has no NUL and keeps all of it.
    if (padding == StringPadding::NullTerm) {
        const void* nul = std::memchr(text, '\0', length);
        return nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    }
    const char pad = padding == StringPadding::SpacePad ? ' ' : '\0';
    // Text made of padding alone shrinks to length 0.
    std::size_t end = length;
    while (end > 0 && text[end - 1] == pad) --end;
    return end;
}

// The memory type of a fixed-length read: the file's length, padding and
// character set, so that HDF5 copies the bytes as they are stored.
HdfId fixedStringType(const DatasetInfo& info) { return makeStringType(info.typeSize, info.padding, info.charset); }

// The buffer HDF5 fills with the rows becomes the column as it is: each row
// keeps its place and its padding, and only its trimmed length is recorded.
StringColumn readFixedStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count) {
    const std::size_t stride = info.typeSize;
    // Uninitialised: H5Dread writes every byte of the rows.
    StringColumn::Bytes bytes(count * stride);
    readWhole(dataset, fixedStringType(info).get(), H5P_DEFAULT, bytes.data());
    // Uninitialised: every row's length is set below.
    StringColumn::Marks lengths(count);
    // Row r starts at r * stride, whatever its trimmed length: with a stride of 8, row 2 starts at
    // byte 16.
    for (std::size_t row = 0; row < count; ++row) {
        lengths[row] = trimmedLength(bytes.data() + row * stride, stride, info.padding);
    }
    return StringColumn::padded(std::move(bytes), stride, std::move(lengths));
}

// Fills text from one of three sources. A dataset that isn't a string is read as one byte per
// element, count bytes in all. For strings count is not used: the fixed-length branch makes room
// for typeSize bytes, which is one element, so the dataset must not hold more than that.
void readTextInto(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit,
                  std::string& text) {
    if (info.dataClass != DataClass::String) {
        resizeForOverwrite(text, count);
        if (count > 0) {
            readWhole(dataset, H5T_NATIVE_UCHAR, H5P_DEFAULT, text.data());
        }
    } else if (info.variableString) {
        readVariableLengthText(dataset, info, limit, text);
    } else {
        // HDF5 writes the full stored length, padding included, so the text starts at that size
        // and is cut afterwards.
        resizeForOverwrite(text, info.typeSize);
        readWhole(dataset, fixedStringType(info).get(), H5P_DEFAULT, text.data());
        text.resize(trimmedLength(text.data(), text.size(), info.padding));
    }
}

}  // namespace

// Fills only the fields that fit the type: the sign for integers and floats, the padding and
// character set for strings, the class name for the rest. Invalid handles throw HdfError before
// anything is read from them.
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
            // For a variable-length string typeSize is not the length of the text, so readers look
            // at this flag before they use that size.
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
    // Scalar and null dataspaces both leave dims as they were, so it takes info.space to tell one
    // element from none.
    if (info.space == SpaceKind::Simple) {
        const std::vector<hsize_t> dims = dataspaceExtent(space);
        info.dims.assign(dims.begin(), dims.end());
    }

    HdfId dcpl = HdfId::propertyList(H5Dget_create_plist(dataset.get()));
    if (!dcpl.valid()) {
        throwHdfFailure("H5Dget_create_plist");
    }
    // This is the space allocated in the file, not elements times typeSize: compression can make
    // it smaller, and it can be 0 for data never written.
    info.storedBytes = H5Dget_storage_size(dataset.get());
    // With external or virtual storage the raw data may lie in other files, so both are recorded
    // for the caller.
    info.externalStorage = H5Pget_external_count(dcpl.get()) > 0;
    info.virtualLayout = H5Pget_layout(dcpl.get()) == H5D_VIRTUAL;
    return info;
}

IntegerColumn<std::int32_t> readInt32(const HdfId& dataset, std::size_t count) {
    return readIntegers<std::int32_t>(dataset, count, H5T_NATIVE_INT32, "a 32-bit signed integer");
}

// A negative stored value does not fit here either: -1 ends in an OutOfRange error instead of
// becoming 0.
IntegerColumn<std::uint64_t> readUInt64(const HdfId& dataset, std::size_t count) {
    return readIntegers<std::uint64_t>(dataset, count, H5T_NATIVE_UINT64, "a 64-bit unsigned integer");
}

// The limit is passed on only for variable-length texts; the size of fixed-length rows is known
// beforehand as count * typeSize.
StringColumn readStringColumn(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit) {
    if (count == 0) {
        return StringColumn();
    }
    if (info.variableString) {
        return readVariableLengthStringColumn(dataset, info, count, limit);
    }
    return readFixedStringColumn(dataset, info, count);
}

void readText(const HdfId& dataset, const DatasetInfo& info, std::size_t count, TextLimit& limit, std::string& text) {
    try {
        readTextInto(dataset, info, count, limit, text);
    } catch (...) {
        // A failed read may leave the buffer sized but partly written, so the caller gets an empty
        // text along with the exception.
        text.clear();
        throw;
    }
}

}  // namespace zelvor::hdf
