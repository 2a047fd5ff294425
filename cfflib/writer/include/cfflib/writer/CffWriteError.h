#pragma once

#include <stdexcept>
#include <string>

#include "cff/CffExport.h"

namespace zelvor {

// A case file that could not be written. The message starts with the path.
class ZELVOR_CFF_API CffWriteError : public std::runtime_error {
public:
    // errorNumber: the system's errno when the system refused, else 0.
    CffWriteError(std::string path, const std::string& problem, int errorNumber = 0);

    const std::string& path() const noexcept { return path_; }
    int errorNumber() const noexcept { return errorNumber_; }

private:
    std::string path_;
    int errorNumber_ = 0;
};

}  // namespace zelvor
