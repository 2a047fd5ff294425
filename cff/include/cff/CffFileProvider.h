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
    // the file cannot be opened (missing, unreadable, not a regular file such
    // as a FIFO or a device, not HDF5); the queries then answer empty. It
    // never blocks on what the path names.
    //
    // Throws, with the queries then answering empty:
    // - CffFormatError when the file opens but breaks the case-file layout,
    //   when its storage does not match what a dataset declares (sizes,
    //   allocation, filters this HDF5 cannot decode), when its damage is of a
    //   kind HDF5 must not be asked to read (a local heap whose free list
    //   loops, an object header that goes on past the end of the file), when
    //   reading it would take more memory than 1,100 times what it holds on
    //   disk plus 16 MiB or more than 4 GiB in one read, and when it changed
    //   (size, modification time, or the file its name leads to) while it was
    //   being read. The message names the file and the dataset or part.
    // - std::bad_alloc when memory runs out inside the budget.
    bool startReading(const std::string& fileName, CffDataClass dataClass);

    // Replaces text with the bytes of the settings block settingsPath/blockName.
    // Returns false, with text empty, when the block does not exist or no
    // file is open. caseIndex 0 is the case itself; no other case is stored.
    // Throws, with text empty, what startReading throws for the block's
    // dataset: CffFormatError (also when the file changed since startReading)
    // and std::bad_alloc.
    virtual bool readSettingsText(int caseIndex, const std::string& blockName, std::string& text,
                                  const std::string& settingsPath);

    // Providers alive in this process; lets tests show that every path out of
    // a caller deletes its provider.
    static std::size_t liveCount();

private:
    std::unique_ptr<CaseFile> file_;
};

}  // namespace zelvor
