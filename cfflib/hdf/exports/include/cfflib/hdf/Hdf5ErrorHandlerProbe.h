#pragma once

#include <memory>

#include "cff/CffExport.h"

namespace zelvor {

// A stand-in for a host's own HDF5 error handler, for tests: while the probe
// lives, HDF5's automatic handler is a counter; the previous one returns when
// the probe goes away. A library that silences HDF5 and restores the handler
// properly leaves the counter installed and uncalled.
class ZELVOR_CFF_API Hdf5ErrorHandlerProbe {
public:
    Hdf5ErrorHandlerProbe();
    ~Hdf5ErrorHandlerProbe();
    Hdf5ErrorHandlerProbe(const Hdf5ErrorHandlerProbe&) = delete;
    Hdf5ErrorHandlerProbe& operator=(const Hdf5ErrorHandlerProbe&) = delete;

    // Whether the counter is still HDF5's automatic handler.
    bool installed() const;
    // How often HDF5 called it.
    int calls() const;
    // Makes one HDF5 call fail outside any of our library's error scopes, so the
    // installed handler runs once.
    static void provokeError();

private:
    struct Counter;
    std::unique_ptr<Counter> counter_;
};

}  // namespace zelvor
