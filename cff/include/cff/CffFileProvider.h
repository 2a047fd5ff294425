#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "cff/CffBase.h"
#include "cff/CffDataClass.h"
#include "cff/CffExport.h"

namespace zelvor {

class CaseFile;

// The provider of one case file. startReading opens the file and loads its
// zone tables; settings blocks are read when asked for, while the file stays
// open until the provider is deleted.
class ZELVOR_CFF_API CffFileProvider : public CffBase {
public:
    CffFileProvider();
    ~CffFileProvider() override;

    // Opens fileName read-only and loads the zone tables. Returns false when
    // the file cannot be opened as HDF5 (missing, unreadable, not HDF5); the
    // queries then answer empty. Throws CffFormatError when the file opens but
    // breaks the case-file layout.
    bool startReading(const std::string& fileName, CffDataClass dataClass);

    // Replaces text with the bytes of the settings block settingsPath/blockName.
    // Returns false, with text empty, when the block does not exist or no
    // file is open. caseIndex 0 is the case itself; no other case is stored.
    virtual bool readSettingsText(int caseIndex, const std::string& blockName, std::string& text,
                                  const std::string& settingsPath);

    // Providers alive in this process; lets tests show that every path out of
    // a caller deletes its provider.
    static std::size_t liveCount();

private:
    std::unique_ptr<CaseFile> file_;
};

}  // namespace zelvor
