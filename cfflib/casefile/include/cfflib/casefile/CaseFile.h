#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cfflib/casefile/ZoneTables.h"
#include "cfflib/hdf/HdfReader.h"

namespace zelvor {

// One open case file: the HDF5 file and its name, for messages.
class CaseFile {
public:
    // Opens fileName read-only; null when HDF5 cannot open it.
    static std::unique_ptr<CaseFile> open(const std::string& fileName);
    ~CaseFile();
    CaseFile(const CaseFile&) = delete;
    CaseFile& operator=(const CaseFile&) = delete;

    // Loads the zone tables and checks the settings blocks under
    // settingsPath. Throws CffFormatError.
    std::unique_ptr<ZoneTables> load(const std::string& settingsPath) const;

    // Reads the text of the settings block at path into text (its memory
    // reused); false, with text left alone, when there is none.
    bool settingsText(const std::string& path, std::string& text) const;

private:
    CaseFile(std::string fileName, std::unique_ptr<hdf::HdfReader> reader)
        : fileName_(std::move(fileName)), reader_(std::move(reader)) {}

    std::string fileName_;
    std::unique_ptr<hdf::HdfReader> reader_;
};

}  // namespace zelvor
