/*
 * Composes the exception text and keeps the file name and dataset beside it.
 */
#include "cff/CffFormatError.h"

#include <utility>

namespace zelvor {
namespace {

std::string formatMessage(const std::string& fileName, const std::string& dataset, const std::string& problem) {
    std::string message = fileName;
    if (!dataset.empty()) {
        message += ": " + dataset;
    }
    return message + ": " + problem;
}

}  // namespace

// The base is initialised first, so the message is built before the two strings are moved from.
CffFormatError::CffFormatError(std::string fileName, std::string dataset, const std::string& problem)
    : std::runtime_error(formatMessage(fileName, dataset, problem)),
      fileName_(std::move(fileName)),
      dataset_(std::move(dataset)) {}

}  // namespace zelvor
