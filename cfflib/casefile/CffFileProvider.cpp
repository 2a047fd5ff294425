#include "cff/CffFileProvider.h"

#include <atomic>

#include "cfflib/casefile/CaseFile.h"
#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/casefile/ZoneTables.h"

namespace zelvor {
namespace {

std::atomic<std::size_t> liveProviders{0};

// Settings block names are names inside the settings group, never paths.
bool isBlockName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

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
    text.clear();
    if (caseIndex != 0 || !file_ || !isBlockName(blockName)) {
        return false;
    }
    const hdf::HdfErrorScope quiet;
    const std::string group = !settingsPath.empty() && settingsPath.back() == '/'
                                  ? settingsPath.substr(0, settingsPath.size() - 1)
                                  : settingsPath;
    std::optional<std::string> found = file_->settingsText(group, blockName);
    if (!found) {
        return false;
    }
    text = std::move(*found);
    return true;
}

}  // namespace zelvor
