/*
 * Small probes of HDF5's state in this process: how many objects are open, whether a forced
 * failure reaches the automatic error handler, and a handler that counts its calls through the
 * client data pointer.
 */
#include "cfflib/hdf/hdfDiagnostics.h"

#include <hdf5.h>

namespace zelvor::hdf {

std::size_t openObjectCount() {
    const ssize_t count = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL);
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

void provokeError() {
    // Closing an identifier that was never valid fails without side effects.
    H5Dclose(H5I_INVALID_HID);
    // The failed close leaves its entries on the error stack after the handler has run.
    H5Eclear2(H5E_DEFAULT);
}

void skipTeardownAtExit() { H5dont_atexit(); }

}  // namespace zelvor::hdf

#include "cfflib/hdf/HdfCountingHandler.h"

namespace zelvor::hdf {

herr_t HdfCountingHandler::count(hid_t, void* calls) noexcept {
    ++*static_cast<int*>(calls);
    return 0;
}

bool HdfCountingHandler::installed() const noexcept {
    H5E_auto2_t handler = nullptr;
    void* data = nullptr;
    if (H5Eget_auto2(H5E_DEFAULT, &handler, &data) < 0) {
        return false;
    }
    // Both must match, since another instance installs the same function with its own counter.
    return handler == &HdfCountingHandler::count && data == &calls_;
}

}  // namespace zelvor::hdf
