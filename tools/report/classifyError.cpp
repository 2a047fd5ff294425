/*
 * Turns a failure met while reading a case file into one CaseError with a kind and a one-line
 * message. classifyError rethrows the exception it is given and picks the kind by type, while
 * unreadableCaseFile and systemError start from a refused open and an errno value. The text passes
 * through printable once, which doubles backslashes, so a finished CaseError is handed on
 * untouched rather than built again.
 */
#include "tools/report/classifyError.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "cff-location-model/host/PluginError.h"
#include "cff/CffFormatError.h"
#include "cfflib/casefile/caseFileRefusal.h"
#include "tools/report/printable.h"

namespace cffreport {
namespace {

constexpr const char* kScannedSettings = "/settings/Tavorin Variables";

// The settings scans are the reader's only source of std::invalid_argument
// and std::out_of_range: a zone id in the solver settings that is not a
// number, or one that does not fit.
std::string settingsProblem(bool outOfRange) {
    std::string problem = "cannot read the \"Tavorin Variables\" settings: ";
    if (!outOfRange) return problem + "a zone id there is not a number";
    // The limits print as -2147483648 to 2147483647, so an id of 2147483648 is the first one too
    // large.
    return problem + "a zone id there does not fit a signed 32-bit integer (" +
           std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
           std::to_string(std::numeric_limits<std::int32_t>::max()) + ")";
}

}  // namespace

CaseError caseError(ErrorKind kind, const std::string& fileName, const std::string& problem,
                    const std::string& dataset) {
    // Escaping comes after joining, so a line break in the name or in the problem cannot split the
    // message.
    return CaseError(kind, printable(fileName + ": " + problem), dataset);
}

CaseError unreadableCaseFile(const std::string& fileName) {
    const std::optional<zelvor::OpenRefusal> refusal = zelvor::caseFileRefusal(fileName);
    if (refusal && !refusal->notOpened.empty()) {
        // The kind hangs on the opening words of notOpened: a different wording from
        // caseFileRefusal would make this Other.
        const bool irregular = refusal->notOpened.starts_with("not a regular file");
        return caseError(irregular ? ErrorKind::NotRegular : ErrorKind::Other, fileName, refusal->notOpened);
    }
    if (refusal && !refusal->notHdf5 && !refusal->reason.empty()) {
        return caseError(ErrorKind::Refused, fileName, "HDF5 refuses to open it: " + refusal->reason);
    }
    return caseError(ErrorKind::NotHdf5, fileName, "not an HDF5 file (HDF5 cannot open it)");
}

CaseError systemError(const std::string& fileName, int errorNumber) {
    // A value outside the groups below, such as EMFILE, stays Other. The number itself is kept in
    // the CaseError, which caseError has no parameter for.
    ErrorKind kind = ErrorKind::Other;
    if (errorNumber == ENOENT || errorNumber == ENOTDIR) kind = ErrorKind::NotFound;
    if (errorNumber == EACCES || errorNumber == EPERM) kind = ErrorKind::Permission;
    if (errorNumber == EISDIR) kind = ErrorKind::NotRegular;
    if (errorNumber == ENOMEM) kind = ErrorKind::Memory;
    return CaseError(kind, printable(fileName + ": cannot open it: " + std::strerror(errorNumber)), {}, errorNumber);
}

CaseError classifyError(const std::string& fileName, const std::exception_ptr& error) {
    try {
        // error must not be null, as rethrowing an empty exception_ptr is undefined. Handlers are
        // tried in order, so the one for std::exception has to stay below those for its derived
        // types.
        std::rethrow_exception(error);
    } catch (const CaseError& e) {
        return e;
    } catch (const zelvor::CffFormatError& e) {
        // The library's message names the file and the dataset already.
        const std::string message = e.what();
        // caseError adds the name again, so it is cut off here: for a.h5, "a.h5: bad id" loses six
        // characters and becomes "bad id".
        const std::string prefix = fileName + ": ";
        const bool named = message.starts_with(prefix);
        const std::string problem = named ? message.substr(prefix.size()) : message;
        // The library tells a file that changed under it by this wording.
        const bool changed = problem.find("changed while being read") != std::string::npos;
        return caseError(changed ? ErrorKind::Changed : ErrorKind::Format, fileName, problem, e.dataset());
    } catch (const gtm::host::PluginError& e) {
        // Bypasses caseError, so this message is not prefixed with the file name.
        return CaseError(ErrorKind::Plugin, printable(e.what()));
    } catch (const std::invalid_argument&) {
        return caseError(ErrorKind::Settings, fileName, settingsProblem(false), kScannedSettings);
    } catch (const std::out_of_range&) {
        return caseError(ErrorKind::Settings, fileName, settingsProblem(true), kScannedSettings);
    } catch (const std::bad_alloc&) {
        return caseError(ErrorKind::Memory, fileName, "memory ran out while reading it");
    } catch (const std::exception& e) {
        return caseError(ErrorKind::Other, fileName, e.what());
    } catch (...) {
        return caseError(ErrorKind::Other, fileName, "the reader failed with an unknown exception");
    }
}

}  // namespace cffreport
