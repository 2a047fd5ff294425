#include "cfflib/casefile/listSettingsBlocks.h"

#include <memory>

#include "cff/CffBase.h"
#include "cfflib/casefile/CaseFile.h"
#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor {

std::optional<std::vector<std::string>> listSettingsBlocks(const std::string& fileName) {
    const hdf::HdfErrorScope quiet;
    const std::unique_ptr<CaseFile> file = CaseFile::open(fileName);
    if (!file) {
        return std::nullopt;
    }
    return file->settingsBlockNames(CffBase::_defaultSettingsPath);
}

}  // namespace zelvor
