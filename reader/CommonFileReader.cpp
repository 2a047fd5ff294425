#include "reader/CommonFileReader.h"

#include <memory>

#include "cff/CffBase.h"
#include "cff/CffDataClass.h"
#include "cff/CffFileProvider.h"
#include "cff/getDataProvider.h"
#include "reader/SettingsBlocks.h"

namespace gtm::import {

bool CommonFileReader::isSupportedFile(const std::string& fileName) {
    if (fileName.size() < 4) {
        return false;
    }
    return fileName.compare(fileName.size() - 3, 3, ".h5") == 0;
}

bool CommonFileReader::readModelSettings(const std::string& fileName, std::string& text) {
    text.clear();
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(fileName));
    if (!provider) {
        return false;
    }
    // A file the provider cannot read has no settings; asking for the block
    // anyway would only hide that.
    if (!provider->startReading(fileName, zelvor::CffDataClass::Case)) {
        return false;
    }
    provider->readSettingsText(0, kLocationModelBlock, text, zelvor::CffBase::_defaultSettingsPath);
    return !text.empty();
}

}  // namespace gtm::import
