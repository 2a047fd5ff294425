#pragma once

#include "tools/report/CaseError.h"

namespace cffmodel {

// A file that is no case file by name (no ".h5") nor by content (not HDF5),
// such as a note lying among the cases of a directory: cff-model warns and
// goes on, without failing the run.
class NotACaseFile : public cffreport::CaseError {
public:
    using cffreport::CaseError::CaseError;
};

}  // namespace cffmodel
