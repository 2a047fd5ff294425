#pragma once

#include <stdexcept>

namespace cffmodel {

// Why one case file could not be reported. The message is the whole line the
// tool prints after its own name: it names the file and what is wrong.
class CaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace cffmodel
