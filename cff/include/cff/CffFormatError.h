#pragma once

#include <stdexcept>
#include <string>

#include "cff/CffExport.h"

namespace zelvor {

// A case file that opens as HDF5 but breaks the case-file layout. The message
// names the file and the dataset; both are also kept apart for callers.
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
