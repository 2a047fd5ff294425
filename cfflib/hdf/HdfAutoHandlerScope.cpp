/*
 * Swaps the default error stack's handler and restores it on destruction, so nested scopes must
 * end in reverse order.
 */
#include "cfflib/hdf/HdfAutoHandlerScope.h"

namespace zelvor::hdf {

HdfAutoHandlerScope::HdfAutoHandlerScope(H5E_auto2_t handler, void* clientData) noexcept {
    saved_ = H5Eget_auto2(H5E_DEFAULT, &savedHandler_, &savedData_) >= 0;
    H5Eset_auto2(H5E_DEFAULT, handler, clientData);
}

HdfAutoHandlerScope::~HdfAutoHandlerScope() {
    // Without a successful read there is no earlier handler to restore.
    if (saved_) {
        H5Eset_auto2(H5E_DEFAULT, savedHandler_, savedData_);
    }
}

}  // namespace zelvor::hdf
