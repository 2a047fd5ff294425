#include "python/src/checkCaseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "python/src/caseProblems.h"
#include "tools/report/classifyError.h"

namespace cffpy {

void checkCaseFile(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) throw systemProblem(file, errno);
    if (S_ISDIR(status.st_mode)) throw systemProblem(file, EISDIR);
    // A pipe or a device would block the reader or feed it endless bytes.
    if (!S_ISREG(status.st_mode)) {
        throw caseFileProblem(file,
                              cffreport::caseError(cffreport::ErrorKind::NotRegular, file, "is not a regular file"));
    }
    // Opening tells what permission bits alone do not (ACLs, root).
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) throw systemProblem(file, errno);
    ::close(descriptor);
}

}  // namespace cffpy
