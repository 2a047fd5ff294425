#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cff/OpenRefusal.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/RegularFile.h"
#include "cfflib/casefile/ZoneTables.h"
#include "cfflib/hdf/HdfReader.h"

namespace zelvor {

class LayoutReader;

// One open case file: the file as this library opened it, the HDF5 file read
// through that open, its name for messages and the memory its reads have
// taken.
class CaseFile {
public:
    // Opens fileName read-only, looking its name up once; null when it is no
    // regular file or HDF5 cannot open it, with refusal (when given) saying
    // why. Throws CffFormatError when HDF5 read, on the way in, a part of the
    // file it must not be given (a local heap whose free list runs in a
    // circle), or when the name led to another file once HDF5 had opened it.
    static std::unique_ptr<CaseFile> open(const std::string& fileName, OpenRefusal* refusal = nullptr);
    ~CaseFile();
    CaseFile(const CaseFile&) = delete;
    CaseFile& operator=(const CaseFile&) = delete;

    // Loads the zone tables and checks the settings blocks under
    // settingsPath. Throws CffFormatError, also when the file changed while
    // it was read.
    std::unique_ptr<ZoneTables> load(const std::string& settingsPath);

    // Reads the text of the settings block name in the group at groupPath
    // into text (its memory reused) and returns true; false, with text left
    // alone, when there is none. Throws CffFormatError as load does.
    bool settingsText(const std::string& groupPath, const std::string& name, std::string& text) const;

    // The names of the settings blocks in the group at groupPath, none when
    // there is no such group; each block is checked as load checks it.
    std::vector<std::string> settingsBlockNames(const std::string& groupPath) const;

private:
    CaseFile(std::string fileName, RegularFile file, std::unique_ptr<hdf::HdfReader> reader)
        : fileName_(std::move(fileName)),
          file_(std::move(file)),
          reader_(std::move(reader)),
          budget_(file_.atOpen().size, file_.bytesOnDisk()) {}

    // Runs read over a layout reader charged to budget; a read that fails or
    // ends after the file changed fails with the change instead, since the
    // data it saw may be anything.
    template <typename Read>
    auto readUnchanged(MemoryBudget& budget, Read read) const;

    std::string fileName_;
    RegularFile file_;
    std::unique_ptr<hdf::HdfReader> reader_;
    // What the loaded zone tables hold; a settings read counts on top of it
    // for itself only (see settingsBlocks.cpp), as its text goes to the caller.
    MemoryBudget budget_;
};

}  // namespace zelvor
