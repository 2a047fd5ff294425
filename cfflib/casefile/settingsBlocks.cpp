#include "cfflib/casefile/settingsBlocks.h"

#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {
namespace {

bool isByteArray(const hdf::DatasetInfo& info) {
    return info.dataClass == hdf::DataClass::Integer && !info.isSigned && info.typeSize == 1 &&
           info.space == hdf::SpaceKind::Simple && info.dims.size() == 1;
}

bool isScalarString(const hdf::DatasetInfo& info) {
    return info.dataClass == hdf::DataClass::String && info.space == hdf::SpaceKind::Scalar;
}

LayoutReader::Dataset acceptedBlock(const LayoutReader& layout, LayoutReader::Dataset dataset) {
    if (!isByteArray(dataset.info) && !isScalarString(dataset.info)) {
        layout.fail(dataset.path,
                    "expected a settings block (1-D unsigned 8-bit integer dataset or scalar string dataset), found " +
                        datasetSummary(dataset.info));
    }
    return dataset;
}

}  // namespace

void checkSettingsBlocks(const LayoutReader& layout, const std::string& path) {
    const std::optional<LayoutReader::Group> group = layout.optionalGroup(path);
    if (!group) {
        return;
    }
    for (const std::string& name : layout.memberNames(*group)) {
        acceptedBlock(layout, layout.requiredDataset(*group, name));
    }
}

std::optional<std::string> readSettingsBlock(const LayoutReader& layout, const std::string& groupPath,
                                             const std::string& name) {
    const std::optional<LayoutReader::Group> group = layout.optionalGroup(groupPath);
    if (!group) {
        return std::nullopt;
    }
    std::optional<LayoutReader::Dataset> found = layout.optionalDataset(*group, name);
    if (!found) {
        return std::nullopt;
    }
    const LayoutReader::Dataset block = acceptedBlock(layout, std::move(*found));
    if (isByteArray(block.info)) {
        return layout.readBytes(block);
    }
    return std::move(layout.readStrings(block).front());
}

}  // namespace zelvor
