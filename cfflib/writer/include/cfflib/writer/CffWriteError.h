#pragma once

#include <stdexcept>
#include <string>

#include "cff/CffExport.h"

namespace zelvor {

// A case file that could not be written. The message starts with the path.
class ZELVOR_CFF_API CffWriteError : public std::runtime_error {
public:
    CffWriteError(std::string path, const std::string& problem);

    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

}  // namespace zelvor
