/*
 * Translates string padding and character sets between HDF5's codes and the layer's enums, and
 * builds string datatypes from the latter. Codes without a counterpart fall back to
 * null-terminated and ASCII instead of failing.
 */
#include "hdfStringTypes.h"

#include "cfflib/hdf/HdfError.h"

namespace zelvor::hdf {
namespace {

H5T_str_t hdfPadding(StringPadding pad) noexcept {
    switch (pad) {
        case StringPadding::NullPad: return H5T_STR_NULLPAD;
        case StringPadding::SpacePad: return H5T_STR_SPACEPAD;
        case StringPadding::NullTerm: break;
    }
    return H5T_STR_NULLTERM;
}

H5T_cset_t hdfCharset(CharacterSet cset) noexcept {
    return cset == CharacterSet::Utf8 ? H5T_CSET_UTF8 : H5T_CSET_ASCII;
}

}  // namespace

StringPadding stringPaddingOf(H5T_str_t pad) noexcept {
    switch (pad) {
        case H5T_STR_NULLPAD: return StringPadding::NullPad;
        case H5T_STR_SPACEPAD: return StringPadding::SpacePad;
        default: return StringPadding::NullTerm;
    }
}

CharacterSet characterSetOf(H5T_cset_t cset) noexcept {
    return cset == H5T_CSET_UTF8 ? CharacterSet::Utf8 : CharacterSet::Ascii;
}

HdfId makeStringType(std::size_t length, StringPadding padding, CharacterSet charset) {
    // H5T_C_S1 is predefined and cannot be modified, so a copy is changed. A length of 10 gives a
    // 10-byte type, which under NullTerm includes the closing NUL. If a setter fails, the HdfId
    // closes the copy during the throw.
    HdfId type = HdfId::datatype(H5Tcopy(H5T_C_S1));
    if (!type.valid() || H5Tset_size(type.get(), length == 0 ? H5T_VARIABLE : length) < 0 ||
        H5Tset_strpad(type.get(), hdfPadding(padding)) < 0 || H5Tset_cset(type.get(), hdfCharset(charset)) < 0) {
        throwHdfFailure("preparing a string type");
    }
    return type;
}

}  // namespace zelvor::hdf
