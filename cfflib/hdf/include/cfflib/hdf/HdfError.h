#pragma once

#include <stdexcept>
#include <string>

namespace zelvor::hdf {

// A failed HDF5 call inside our wrappers. The users of the wrappers add the
// file and dataset and turn it into their own error type.
class HdfError : public std::runtime_error {
public:
    enum class Kind {
        Failed,      // the call failed; the message holds HDF5's error stack text
        OutOfRange,  // a stored value does not fit the type it is read into
    };

    HdfError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// Throws HdfError(Failed) for the HDF5 call named by what, with the current
// error stack appended.
[[noreturn]] void throwHdfFailure(const std::string& what);

}  // namespace zelvor::hdf
