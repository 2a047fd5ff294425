#include "cfflib/hdf/HdfError.h"

#include "cfflib/hdf/hdf5ErrorText.h"

namespace zelvor::hdf {

void throwHdfFailure(const std::string& what) {
    const std::string stack = hdf5ErrorText();
    throw HdfError(HdfError::Kind::Failed, stack.empty() ? what + " failed" : what + " failed (" + stack + ")");
}

}  // namespace zelvor::hdf
