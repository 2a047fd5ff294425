/*
 * Tries to open the file through HdfReader and drops the reader at once; an empty result means it
 * opened.
 */
#include "cfflib/caseFileRefusal.h"

#include "cfflib/Hdf5ErrorGuard.h"
#include "cfflib/HdfReader.h"

namespace zelvor {

std::optional<OpenRefusal> caseFileRefusal(const std::string& fileName) {
    const hdf::Hdf5ErrorGuard quiet;
    OpenRefusal refusal;
    if (hdf::HdfReader::open(fileName, &refusal)) {
        return std::nullopt;
    }
    return refusal;
}

}  // namespace zelvor
