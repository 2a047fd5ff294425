/*
 * Builds the message from path before path is moved into the member, since bases are initialised
 * first.
 */
#include "cfflib/writer/CffWriteError.h"

#include <utility>

namespace zelvor {

CffWriteError::CffWriteError(std::string path, const std::string& problem)
    : std::runtime_error(path + ": " + problem), path_(std::move(path)) {}

}  // namespace zelvor
