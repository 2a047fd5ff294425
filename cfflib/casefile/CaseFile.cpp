#include "cfflib/casefile/CaseFile.h"

#include "cfflib/casefile/LayoutReader.h"
#include "cfflib/casefile/loadZoneTables.h"
#include "cfflib/casefile/settingsBlocks.h"

namespace zelvor {

std::unique_ptr<CaseFile> CaseFile::open(const std::string& fileName) {
    std::unique_ptr<hdf::HdfReader> reader = hdf::HdfReader::open(fileName);
    if (!reader) {
        return nullptr;
    }
    return std::unique_ptr<CaseFile>(new CaseFile(fileName, std::move(reader)));
}

CaseFile::~CaseFile() = default;

std::unique_ptr<ZoneTables> CaseFile::load(const std::string& settingsPath) const {
    const LayoutReader layout(*reader_, fileName_);
    std::unique_ptr<ZoneTables> tables = loadZoneTables(layout);
    checkSettingsBlocks(layout, settingsPath);
    return tables;
}

bool CaseFile::settingsText(const std::string& path, std::string& text) const {
    return readSettingsBlock(LayoutReader(*reader_, fileName_), path, text);
}

}  // namespace zelvor
