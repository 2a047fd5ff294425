#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zelvor::hdf {

// A part of a file that the library's driver would not hand to HDF5, because
// HDF5 could not be trusted with it (a local heap whose free list runs in a
// circle): where it is ("local heap at byte 680") and what is wrong with it.
struct ReadRefusal {
    std::string where;
    std::string problem;
};

// Thrown by HdfReader when an HDF5 call failed because the driver refused
// what HDF5 read. Not an HdfError: the refusal names its own part of the file,
// which is what the user must be told, whatever object the call was about.
class HdfReadRefused : public std::runtime_error {
public:
    explicit HdfReadRefused(ReadRefusal refusal)
        : std::runtime_error(refusal.where + ": " + refusal.problem), refusal_(std::move(refusal)) {}

    const ReadRefusal& refusal() const noexcept { return refusal_; }

private:
    ReadRefusal refusal_;
};

}  // namespace zelvor::hdf
