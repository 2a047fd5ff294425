/*
 * Puts the shape and element type of a dataset into words for error messages. A found shape and an
 * expected one go through the same template and differ only in how an extent is printed, so the
 * two read alike side by side in one message.
 */
#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {
namespace {

template <typename Extent, typename ExtentText>
std::string shapeTextOf(const std::vector<Extent>& dims, ExtentText extentText) {
    if (dims.empty()) {
        return "scalar";
    }
    std::string text = std::to_string(dims.size()) + "-D [";
    for (std::size_t i = 0; i < dims.size(); ++i) {
        // extentText has to return a std::string, as the separator before it is a plain character
        // pointer.
        text += (i == 0 ? "" : ", ") + extentText(dims[i]);
    }
    return text + "]";
}

}  // namespace

std::string shapeText(const std::vector<std::uint64_t>& dims) {
    return shapeTextOf(dims, [](std::uint64_t extent) { return std::to_string(extent); });
}

std::string expectedShapeText(const std::vector<std::int64_t>& dims) {
    return shapeTextOf(dims,
                       [](std::int64_t extent) { return extent < 0 ? std::string("*") : std::to_string(extent); });
}

std::string datasetSummary(const hdf::DatasetInfo& info) {
    using hdf::DataClass;
    // Tested before the dimensions, because shapeText would call a dataspace with no dimensions a
    // scalar.
    std::string shape = info.space == hdf::SpaceKind::Null ? "null-dataspace" : shapeText(info.dims);
    // Used for integers and floats; a typeSize of 8 bytes gives "64-bit ".
    const std::string bits = std::to_string(info.typeSize * 8) + "-bit ";
    std::string type;
    switch (info.dataClass) {
        case DataClass::Integer: type = bits + (info.isSigned ? "signed" : "unsigned") + " integer"; break;
        case DataClass::Float: type = bits + "float"; break;
        case DataClass::String:
            type = info.variableString ? "variable-length string"
                                       : "fixed-length string (" + std::to_string(info.typeSize) + " bytes)";
            break;
        case DataClass::Other: type = info.otherClassName; break;
    }
    return shape + " " + type + " dataset";
}

}  // namespace zelvor
