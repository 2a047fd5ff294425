#include "cfflib/casefile/caseFileRefusal.h"

#include "cff/CffFormatError.h"
#include "cfflib/casefile/CaseFile.h"
#include "cfflib/hdf/HdfErrorScope.h"

namespace zelvor {

std::optional<OpenRefusal> caseFileRefusal(const std::string& fileName) {
    const hdf::HdfErrorScope quiet;
    OpenRefusal refusal;
    try {
        if (CaseFile::open(fileName, &refusal)) {
            return std::nullopt;
        }
    } catch (const CffFormatError&) {
        // It opened, and then changed under the open: not a refusal.
        return std::nullopt;
    }
    return refusal;
}

}  // namespace zelvor
