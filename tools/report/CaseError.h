#pragma once

#include <stdexcept>
#include <string>

#include "tools/report/ErrorKind.h"

namespace cffreport {

// Why one case file could not be reported. The message is the whole line a
// tool prints after its own name: it names the file and what is wrong, on one
// line (see classifyError.h, where every message is built).
class CaseError : public std::runtime_error {
public:
    CaseError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace cffreport
