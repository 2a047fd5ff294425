#include "tools/cff-model/CaseReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string_view>

#include "cff-location-model/host/CollectingSink.h"
#include "cff/CffFormatError.h"
#include "cfflib/casefile/caseFileRefusal.h"
#include "tools/cff-model/NotACaseFile.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/report/checkCaseFile.h"
#include "tools/report/classifyError.h"
#include "tools/report/describeCaseFile.h"
#include "tools/report/printable.h"

namespace cffmodel {
namespace {

using cffreport::caseError;
using cffreport::ErrorKind;

// What tells whether the file was replaced or written to while it was read.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const std::string& fileName) {
        struct stat status {};
        FileIdentity identity;
        if (::stat(fileName.c_str(), &status) != 0) return identity;
        identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
        return identity;
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

void checkUnchanged(const std::string& fileName, const FileIdentity& before) {
    if (!(FileIdentity::of(fileName) == before)) {
        throw caseError(ErrorKind::Changed, fileName, "the file changed while it was read; read it again");
    }
}

// cff-model runs under an address-space limit: an allocation that fails,
// ours or one inside HDF5, is reported with the limit that stopped it.
cffreport::CaseError classify(const std::string& fileName, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return caseError(ErrorKind::Memory, fileName, outOfMemoryText());
    } catch (const zelvor::CffFormatError& e) {
        if (std::string_view(e.what()).find("memory allocation failed") != std::string_view::npos) {
            return caseError(ErrorKind::Memory, fileName, outOfMemoryText());
        }
    } catch (...) {
    }
    return cffreport::classifyError(fileName, error);
}

// cffreport::checkCaseFile, with the way to read a directory's case files
// where the file is a directory.
void checkNamedFile(const std::string& fileName) {
    try {
        cffreport::checkCaseFile(fileName);
    } catch (const cffreport::CaseError& e) {
        if (e.errorNumber() != EISDIR) throw;
        const cffreport::CaseError hinted =
            caseError(e.kind(), fileName, "is a directory, not a case file (-r reads the *.h5 files below it)");
        throw cffreport::CaseError(hinted.kind(), hinted.what(), {}, EISDIR);
    }
}

}  // namespace

void CaseReader::checkCandidate(const std::string& fileName) {
    checkNamedFile(fileName);
    // The reader goes by the name; a file that is HDF5 under another name is
    // read all the same, anything else is no case file at all.
    if (!builder_.isSupportedFile(fileName) && !cffreport::opensAsCaseFile(fileName)) {
        throw NotACaseFile(ErrorKind::NotHdf5,
                           cffreport::printable(fileName + ": skipped: the name does not end in \".h5\" and it is "
                                                           "not an HDF5 file"));
    }
}

gtm::host::CollectedModel CaseReader::buildModel(const std::string& fileName) {
    gtm::host::CollectingSink sink;
    try {
        checkCandidate(fileName);
        const FileIdentity before = FileIdentity::of(fileName);
        sink.beginModel(fileName);
        std::int32_t status = 0;
        if (!builder_.buildModel(fileName, sink, status)) throw cffreport::unreadableCaseFile(fileName);
        // The reader reports a file that does not open as a model with
        // nothing in it, and a plug-in given with --plugin may do the same;
        // our provider can tell an unreadable file from an empty case.
        const auto& model = sink.model();
        if (model.zones.empty() && model.links.empty() && model.pairs.empty() &&
            !cffreport::opensAsCaseFile(fileName)) {
            throw cffreport::unreadableCaseFile(fileName);
        }
        checkUnchanged(fileName, before);
    } catch (const NotACaseFile&) {
        throw;
    } catch (...) {
        throw classify(fileName, std::current_exception());
    }
    return sink.model();
}

std::string CaseReader::modelSettings(const std::string& fileName) {
    std::string text;
    try {
        checkCandidate(fileName);
        // A file without the block and one that does not open both answer
        // false; telling them apart takes only an open, not a second read.
        if (!builder_.readModelSettings(fileName, text) && zelvor::caseFileRefusal(fileName)) {
            throw cffreport::unreadableCaseFile(fileName);
        }
    } catch (const NotACaseFile&) {
        throw;
    } catch (...) {
        throw classify(fileName, std::current_exception());
    }
    return text;
}

std::string CaseReader::description(const std::string& fileName) {
    checkNamedFile(fileName);
    return cffreport::describeCaseFile(fileName).dump(2, ' ', false) + '\n';
}

}  // namespace cffmodel
