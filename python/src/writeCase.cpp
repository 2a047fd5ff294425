/*
 * Takes JSON text through three stages: reading the document, parsing the description, writing the
 * file. Problems of the first two are thrown as DescriptionRejected before path is looked at; path
 * and write failures become a CaseProblem.
 */
#include "python/src/writeCase.h"

#include <sys/stat.h>
#include <cerrno>

#include "cfflib/writer/CffWriteError.h"
#include "cfflib/writer/writeCaseFile.h"
#include "python/src/DescriptionRejected.h"
#include "python/src/caseProblems.h"
#include "tools/cff-write-case/parseCaseDescription.h"
#include "tools/cff-write-case/readDescriptionDocument.h"

namespace cffpy {

std::vector<cffwrite::DescriptionProblem> writeCase(const std::string& descriptionJson, const std::string& path,
                                                    bool force) {
    auto document = cffwrite::readDescriptionDocument(descriptionJson);
    if (!document.json) throw DescriptionRejected(std::move(document.problems));
    auto parsed = cffwrite::parseCaseDescription(*document.json);
    // Reading can leave problems even when it yields a document, so both lists go out in one
    // exception.
    document.problems.insert(document.problems.end(), parsed.errors.begin(), parsed.errors.end());
    if (!document.problems.empty()) throw DescriptionRejected(std::move(document.problems));

    // Any directory entry counts, a dangling symbolic link too: the writer
    // replaces the entry itself.
    struct stat status {};
    // A failed lstat, whatever its errno, counts as no entry, and the write goes ahead.
    if (::lstat(path.c_str(), &status) == 0) {
        // Tested before force, which therefore never lets a directory be replaced.
        if (S_ISDIR(status.st_mode)) throw systemProblem(path, EISDIR);
        if (!force) throw systemProblem(path, EEXIST);
    }
    try {
        zelvor::writeCaseFile(path, parsed.description);
    } catch (const zelvor::CffWriteError& e) {
        // The library's message says what it was writing.
        const int errorNumber = e.errorNumber() != 0 ? e.errorNumber() : EIO;
        throw CaseProblem(CaseProblem::Kind::System, e.what(), path, {}, errorNumber);
    }
    return parsed.warnings;
}

}  // namespace cffpy
