#include "cfflib/hdf/Hdf5ErrorHandlerProbe.h"

#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor {

// The probe's handler: counts its calls and prints nothing.
struct Hdf5ErrorHandlerProbe::Counter {
    static herr_t count(hid_t, void* calls) noexcept {
        ++*static_cast<int*>(calls);
        return 0;
    }

    int calls = 0;
    hdf::HdfErrorScope scope{&count, &calls};
};

Hdf5ErrorHandlerProbe::Hdf5ErrorHandlerProbe() : counter_(std::make_unique<Counter>()) {}

Hdf5ErrorHandlerProbe::~Hdf5ErrorHandlerProbe() = default;

bool Hdf5ErrorHandlerProbe::installed() const {
    return hdf::HdfErrorScope::isInstalled(&Counter::count, &counter_->calls);
}

int Hdf5ErrorHandlerProbe::calls() const { return counter_->calls; }

void Hdf5ErrorHandlerProbe::provokeError() {
    // Closing an identifier that was never valid fails without side effects.
    H5Dclose(H5I_INVALID_HID);
    hdf::HdfErrorScope::takeMessage();
}

}  // namespace zelvor
