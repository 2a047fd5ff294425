#include "python/src/describeCase.h"

#include "python/src/caseProblems.h"
#include "python/src/checkCaseFile.h"
#include "tools/report/describeCaseFile.h"

namespace cffpy {

nlohmann::ordered_json describeCase(const std::string& file) {
    // Ours first, for the errno that the tools' check does not keep.
    checkCaseFile(file);
    try {
        return cffreport::describeCaseFile(file);
    } catch (const cffreport::CaseError& e) {
        throw caseFileProblem(file, e);
    }
}

}  // namespace cffpy
