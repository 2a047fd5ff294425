#include "tools/report/checkCaseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "cff/getDataProvider.h"
#include "tools/report/classifyError.h"

namespace cffreport {

void checkCaseFile(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) throw systemError(fileName, errno);
    if (S_ISDIR(status.st_mode)) {
        const CaseError error = caseError(ErrorKind::NotRegular, fileName, "is a directory, not a case file");
        throw CaseError(error.kind(), error.what(), {}, EISDIR);
    }
    // A FIFO, socket or device is left to the CFF library, which refuses it
    // before HDF5 sees it and says what it is.
    // HDF5 only says that it could not open the file; the system says why.
    // Non-blocking, so that a FIFO put in its place since the stat cannot hang us.
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw systemError(fileName, errno);
    ::close(descriptor);
}

bool opensAsCaseFile(const std::string& fileName) {
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(fileName));
    return provider && provider->startReading(fileName, zelvor::CffDataClass::Case);
}

}  // namespace cffreport
