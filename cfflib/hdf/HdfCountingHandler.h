#pragma once

#include "cfflib/hdf/HdfAutoHandlerScope.h"

namespace zelvor::hdf {

// Installs an automatic error handler that only counts its calls, and puts
// the previous handler back when it goes away.
class HdfCountingHandler {
public:
    HdfCountingHandler() noexcept : scope_(&count, &calls_) {}

    // Whether HDF5's automatic handler is still this counter.
    bool installed() const noexcept;
    int calls() const noexcept { return calls_; }

private:
    static herr_t count(hid_t, void* calls) noexcept;

    int calls_ = 0;
    HdfAutoHandlerScope scope_;
};

}  // namespace zelvor::hdf
