#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {

std::string shapeText(const std::vector<std::uint64_t>& dims) {
    if (dims.empty()) {
        return "scalar";
    }
    std::string text = std::to_string(dims.size()) + "-D [";
    for (std::size_t i = 0; i < dims.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(dims[i]);
    }
    return text + "]";
}

std::string datasetSummary(const hdf::DatasetInfo& info) {
    using hdf::DataClass;
    std::string shape = info.space == hdf::SpaceKind::Null ? "null-dataspace" : shapeText(info.dims);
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
