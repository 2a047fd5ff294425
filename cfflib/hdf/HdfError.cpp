/*
 * Turns the pending HDF5 error stack into an exception, emptying the stack so later failures don't
 * repeat it.
 */
#include "cfflib/hdf/HdfError.h"

#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor::hdf {

void throwHdfFailure(const std::string& what) {
    const std::string stack = HdfErrorScope::takeMessage();
    throw HdfError(HdfError::Kind::Failed, stack.empty() ? what + " failed" : what + " failed (" + stack + ")");
}

}  // namespace zelvor::hdf
