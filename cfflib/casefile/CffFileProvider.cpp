#include "cff/CffFileProvider.h"

#include <atomic>

#include "cfflib/casefile/CaseFile.h"
#include "cfflib/casefile/ZoneTables.h"
#include "cfflib/casefile/settingsBlockName.h"
#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor {
namespace {

std::atomic<std::size_t> liveProviders{0};

}  // namespace

CffFileProvider::CffFileProvider() { ++liveProviders; }

CffFileProvider::~CffFileProvider() {
    const hdf::HdfErrorScope quiet;
    file_.reset();
    --liveProviders;
}

std::size_t CffFileProvider::liveCount() { return liveProviders.load(); }

bool CffFileProvider::startReading(const std::string& fileName, CffDataClass dataClass) {
    const hdf::HdfErrorScope quiet;
    // Whatever happens below, nothing of an earlier file stays visible.
    setZoneTables(nullptr);
    file_.reset();
    if (dataClass != CffDataClass::Case) {
        return false;
    }
    std::unique_ptr<CaseFile> file = CaseFile::open(fileName);
    if (!file) {
        return false;
    }
    setZoneTables(file->load(_defaultSettingsPath));
    file_ = std::move(file);
    return true;
}

bool CffFileProvider::readSettingsText(int caseIndex, const std::string& blockName, std::string& text,
                                       const std::string& settingsPath) {
    if (caseIndex != 0 || !file_ || !isSettingsBlockName(blockName)) {
        text.clear();
        return false;
    }
    const hdf::HdfErrorScope quiet;
    const std::string group = !settingsPath.empty() && settingsPath.back() == '/'
                                  ? settingsPath.substr(0, settingsPath.size() - 1)
                                  : settingsPath;
    // The block is read into the caller's string over what it held before,
    // so a caller that reads block after block reuses one buffer. Whatever
    // way this ends without the block, text ends empty.
    try {
        if (file_->settingsText(group, blockName, text)) {
            return true;
        }
    } catch (...) {
        text.clear();
        throw;
    }
    text.clear();
    return false;
}

}  // namespace zelvor
