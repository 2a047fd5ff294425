/*
 * Opens a case file by name, checks its settings group and returns the names found there.
 */
#include "cfflib/casefile/listSettingsBlocks.h"

#include "cff/CffBase.h"
#include "cfflib/casefile/LayoutReader.h"
#include "cfflib/casefile/settingsBlocks.h"
#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"

namespace zelvor {

std::optional<std::vector<std::string>> listSettingsBlocks(const std::string& fileName) {
    const hdf::HdfErrorScope quiet;
    const std::unique_ptr<hdf::HdfReader> reader = hdf::HdfReader::open(fileName);
    if (!reader) {
        return std::nullopt;
    }
    const LayoutReader layout(*reader, fileName);
    const std::string& path = CffBase::_defaultSettingsPath;
    // Runs before the listing, so a block of an unaccepted kind throws instead of appearing among
    // the names.
    checkSettingsBlocks(layout, path);
    const std::optional<hdf::HdfId> group = layout.optionalGroup(path);
    // An absent group passes the check and gives an empty list, distinct from the nullopt of an
    // unopened file.
    if (!group) {
        return std::vector<std::string>{};
    }
    return layout.memberNames(path, *group);
}

}  // namespace zelvor
