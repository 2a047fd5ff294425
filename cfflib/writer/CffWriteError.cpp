/*
 * Builds the error that names the file and what went wrong with it.
 */
#include "cfflib/writer/CffWriteError.h"

#include <utility>

namespace zelvor {

// The base is initialised first, so path is read before it is moved.
CffWriteError::CffWriteError(std::string path, const std::string& problem, int errorNumber)
    : std::runtime_error(path + ": " + problem), path_(std::move(path)), errorNumber_(errorNumber) {}

}  // namespace zelvor
