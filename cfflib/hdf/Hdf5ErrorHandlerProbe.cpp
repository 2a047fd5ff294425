#include "cfflib/hdf/Hdf5ErrorHandlerProbe.h"

#include "cfflib/hdf/HdfCountingHandler.h"
#include "cfflib/hdf/hdfDiagnostics.h"

namespace zelvor {

Hdf5ErrorHandlerProbe::Hdf5ErrorHandlerProbe() : handler_(std::make_unique<hdf::HdfCountingHandler>()) {}

Hdf5ErrorHandlerProbe::~Hdf5ErrorHandlerProbe() = default;

bool Hdf5ErrorHandlerProbe::installed() const { return handler_->installed(); }

int Hdf5ErrorHandlerProbe::calls() const { return handler_->calls(); }

void Hdf5ErrorHandlerProbe::provokeError() { hdf::provokeError(); }

}  // namespace zelvor
