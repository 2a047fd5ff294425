#include "python/src/checkCaseFile.h"

#include "python/src/caseProblems.h"
#include "tools/report/checkCaseFile.h"

namespace cffpy {

// The tools' own check, with what the system refused raised as Python's
// OSError of that errno; a pipe or device is left to the CFF library, which
// refuses it before HDF5 sees it.
void checkCaseFile(const std::string& file) {
    try {
        cffreport::checkCaseFile(file);
    } catch (const cffreport::CaseError& e) {
        if (e.errorNumber() != 0) throw systemProblem(file, e.errorNumber());
        throw caseFileProblem(file, e);
    }
}

}  // namespace cffpy
