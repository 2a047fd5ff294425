#pragma once

#include <hdf5.h>

namespace zelvor::hdf {

// Replaces the automatic error handler of HDF5's default error stack for the
// life of the object and puts the caller's handler back afterwards. Our
// library runs inside a host process whose own HDF5 settings must survive us.
class HdfAutoHandlerScope {
public:
    HdfAutoHandlerScope(H5E_auto2_t handler, void* clientData) noexcept;
    ~HdfAutoHandlerScope();
    HdfAutoHandlerScope(const HdfAutoHandlerScope&) = delete;
    HdfAutoHandlerScope& operator=(const HdfAutoHandlerScope&) = delete;

private:
    H5E_auto2_t savedHandler_ = nullptr;
    void* savedData_ = nullptr;
    bool saved_ = false;
};

}  // namespace zelvor::hdf
