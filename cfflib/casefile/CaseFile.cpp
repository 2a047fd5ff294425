/*
 * Opens a case file and runs its reads so that a change to the file on disk is reported as such
 * instead of passing as data or as a format error. Opening takes a descriptor first, gives it to
 * the HDF5 reader, then checks that the name still leads to the same file. Reads go through
 * readUnchanged, which builds a LayoutReader over a memory budget and compares the file's stamp
 * afterwards. HDF5 read refusals leave here as CffFormatError.
 */
#include "cfflib/casefile/CaseFile.h"

#include "cff/CffFormatError.h"
#include "cfflib/casefile/LayoutReader.h"
#include "cfflib/casefile/loadZoneTables.h"
#include "cfflib/casefile/settingsBlocks.h"
#include "cfflib/hdf/HdfReadRefused.h"

namespace zelvor {
namespace {

[[noreturn]] void failChanged(const std::string& fileName, const std::string& change) {
    throw CffFormatError(fileName, "", "the file changed while being read (" + change + ")");
}

[[noreturn]] void failRefused(const std::string& fileName, const hdf::HdfReadRefused& refused) {
    throw CffFormatError(fileName, refused.refusal().where, refused.refusal().problem);
}

}  // namespace

// Null means the file did not open as a case file; refusal may be null when the caller does not
// want the reason. A refused read or a changed name throws CffFormatError instead.
std::unique_ptr<CaseFile> CaseFile::open(const std::string& fileName, OpenRefusal* refusal) {
    std::string reason;
    std::optional<RegularFile> file = RegularFile::open(fileName, reason);
    if (!file) {
        if (refusal != nullptr) {
            refusal->notOpened = std::move(reason);
        }
        return nullptr;
    }
    // Declared after file, so if a later step throws, the reader is destroyed while the descriptor
    // it was given is still open.
    std::unique_ptr<hdf::HdfReader> reader;
    try {
        reader = hdf::HdfReader::open(fileName, file->descriptor(), refusal);
    } catch (const hdf::HdfReadRefused& refused) {
        failRefused(fileName, refused);
    }
    if (!reader) {
        return nullptr;
    }
    // HDF5 reads the file this library opened and examined, whatever the
    // name leads to by now; a file put in its place meanwhile must not pass
    // for the one named.
    if (std::optional<std::string> change = file->nameChange(fileName)) {
        failChanged(fileName, *change);
    }
    return std::unique_ptr<CaseFile>(new CaseFile(fileName, std::move(*file), std::move(reader)));
}

CaseFile::~CaseFile() = default;

// Runs read and returns its result only if the file's stamp still equals the one taken at open.
// After a CffFormatError or a refused read the stamp is compared too, and a change takes
// precedence, because half-written data can cause either error. Other exceptions pass through
// without the comparison.
template <typename Read>
auto CaseFile::readUnchanged(MemoryBudget& budget, Read read) const {
    const LayoutReader layout(*reader_, fileName_, file_.atOpen().size, budget);
    try {
        auto result = read(layout);
        if (std::optional<std::string> change = file_.contentChange()) {
            failChanged(fileName_, *change);
        }
        return result;
    } catch (const CffFormatError&) {
        if (std::optional<std::string> change = file_.contentChange()) {
            failChanged(fileName_, *change);
        }
        throw;
    } catch (const hdf::HdfReadRefused& refused) {
        if (std::optional<std::string> change = file_.contentChange()) {
            failChanged(fileName_, *change);
        }
        failRefused(fileName_, refused);
    }
}

std::unique_ptr<ZoneTables> CaseFile::load(const std::string& settingsPath) {
    // Charges the member budget itself, so what the tables took stays counted against later reads.
    return readUnchanged(budget_, [&](const LayoutReader& layout) {
        std::unique_ptr<ZoneTables> tables = loadZoneTables(layout);
        checkSettingsBlocks(layout, settingsPath);
        return tables;
    });
}

bool CaseFile::settingsText(const std::string& groupPath, const std::string& name, std::string& text) const {
    // A copy, so each call starts from what load left and repeated calls do not use the budget up.
    MemoryBudget budget = budget_;
    return readUnchanged(budget,
                         [&](const LayoutReader& layout) { return readSettingsBlock(layout, groupPath, name, text); });
}

std::vector<std::string> CaseFile::settingsBlockNames(const std::string& groupPath) const {
    MemoryBudget budget = budget_;
    return readUnchanged(budget, [&](const LayoutReader& layout) {
        checkSettingsBlocks(layout, groupPath);
        const std::optional<LayoutReader::Group> group = layout.optionalGroup(groupPath);
        // An absent group gives an empty list, not an error.
        return group ? layout.memberNames(*group) : std::vector<std::string>{};
    });
}

}  // namespace zelvor
