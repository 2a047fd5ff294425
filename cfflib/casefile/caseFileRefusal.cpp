#include "cfflib/casefile/caseFileRefusal.h"

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"

namespace zelvor {

std::optional<OpenRefusal> caseFileRefusal(const std::string& fileName) {
    const hdf::HdfErrorScope quiet;
    OpenRefusal refusal;
    if (hdf::HdfReader::open(fileName, &refusal)) {
        return std::nullopt;
    }
    return refusal;
}

}  // namespace zelvor
