#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "tools/report/ErrorKind.h"

namespace cffreport {

// Why one case file could not be reported. The message is the whole line a
// tool prints after its own name: it names the file and what is wrong, on one
// line (see classifyError.h, where every message is built). Front ends that
// raise their own error types also get the dataset or settings block at
// fault, when one is, and the errno value when the system refused the file.
class CaseError : public std::runtime_error {
public:
    CaseError(ErrorKind kind, const std::string& message, std::string dataset = {}, int errorNumber = 0)
        : std::runtime_error(message), kind_(kind), dataset_(std::move(dataset)), errorNumber_(errorNumber) {}

    ErrorKind kind() const noexcept { return kind_; }
    // "/zones/face/id", "/settings/Tavorin Variables"; empty for the whole file.
    const std::string& dataset() const noexcept { return dataset_; }
    // ENOENT, EACCES, EISDIR, ... when the system refused the file; else 0.
    int errorNumber() const noexcept { return errorNumber_; }

private:
    ErrorKind kind_;
    std::string dataset_;
    int errorNumber_ = 0;
};

}  // namespace cffreport
