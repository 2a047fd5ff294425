#pragma once

#include <stdexcept>
#include <string>

#include "cff/CffExport.h"

namespace zelvor {

// A case file that opens as HDF5 but breaks the case-file layout, is damaged
// in a way HDF5 must not be asked to read, or changed while it was read. The
// message names the file and the dataset (or the part of the file, such as
// "local heap at byte 680"; none for a file that changed); both are also kept
// apart for callers.
class ZELVOR_CFF_API CffFormatError : public std::runtime_error {
public:
    CffFormatError(std::string fileName, std::string dataset, const std::string& problem);

    const std::string& fileName() const noexcept { return fileName_; }
    const std::string& dataset() const noexcept { return dataset_; }

private:
    std::string fileName_;
    std::string dataset_;
};

}  // namespace zelvor
