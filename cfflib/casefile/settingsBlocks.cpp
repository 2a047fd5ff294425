/*
 * Decides which HDF5 datasets count as settings blocks and fetches the text of one by name. The
 * check over a whole group and the read of a single block both go through acceptedBlock, so they
 * apply one rule and report a bad block in the same words. For both, a missing group means no
 * settings, not an error.
 */
#include "cfflib/casefile/settingsBlocks.h"

#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/datasetSummary.h"

namespace zelvor {
namespace {

// The length is not tested: dims {0} passes, while dims {4, 1} fails on its rank.
bool isByteArray(const hdf::DatasetInfo& info) {
    return info.dataClass == hdf::DataClass::Integer && !info.isSigned && info.typeSize == 1 &&
           info.space == hdf::SpaceKind::Simple && info.dims.size() == 1;
}

bool isScalarString(const hdf::DatasetInfo& info) {
    return info.dataClass == hdf::DataClass::String && info.space == hdf::SpaceKind::Scalar;
}

// Relies on layout.fail throwing, since a return from it would hand the rejected dataset back.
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

// Leaves text untouched when it returns false. The form is checked before readText, so nothing is
// read from a dataset of another type.
bool readSettingsBlock(const LayoutReader& layout, const std::string& groupPath, const std::string& name,
                       std::string& text) {
    const std::optional<LayoutReader::Group> group = layout.optionalGroup(groupPath);
    if (!group) {
        return false;
    }
    std::optional<LayoutReader::Dataset> found = layout.optionalDataset(*group, name);
    if (!found) {
        return false;
    }
    const LayoutReader::Dataset block = acceptedBlock(layout, std::move(*found));
    layout.readText(block, MemoryBudget::kSettingsTextCopies, text);
    return true;
}

}  // namespace zelvor
