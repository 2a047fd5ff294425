#include "tools/cff-model/CaseReader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/casefile/caseFileRefusal.h"
#include "host/CollectingSink.h"
#include "tools/cff-model/CaseError.h"
#include "tools/cff-model/memoryLimit.h"
#include "tools/cff-model/printable.h"

namespace cffmodel {
namespace {

CaseError fileError(const std::string& fileName, const std::string& problem) {
    return CaseError(fileName + ": " + problem);
}

// Our own library's account of why fileName does not open: HDF5's reason,
// unless the file is not HDF5 at all (or HDF5 gave none).
CaseError notReadable(const std::string& fileName) {
    const std::optional<zelvor::OpenRefusal> refusal = zelvor::caseFileRefusal(fileName);
    if (refusal && !refusal->notOpened.empty()) {
        return fileError(fileName, printable(refusal->notOpened));
    }
    if (refusal && !refusal->notHdf5 && !refusal->reason.empty()) {
        return fileError(fileName, "HDF5 refuses to open it: " + printable(refusal->reason));
    }
    return fileError(fileName, "not a readable case file (it cannot be opened as HDF5)");
}

// readModelSettings answers false alike for a missing block and for a file
// that does not open, and a plug-in given with --plugin may report an
// unreadable file as an empty model. Our own provider can tell, so a file
// whose answer came back empty is opened once more to tell the cases apart.
bool opensAsCaseFile(const std::string& fileName) {
    const std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(fileName));
    return provider && provider->startReading(fileName, zelvor::CffDataClass::Case);
}

// The settings scans are the reader's only source of std::invalid_argument and
// std::out_of_range: a zone id in the solver settings that is not a number or
// too large.
CaseError settingsScanError(const std::string& fileName, const std::exception& e) {
    return CaseError("cannot read the \"Tavorin Variables\" settings of " + fileName + ": " + e.what());
}

// Turns whatever left the reader into the tool's one line about the file.
[[noreturn]] void rethrowAsCaseError(const std::string& fileName) {
    try {
        throw;
    } catch (const CaseError&) {
        throw;
    } catch (const zelvor::CffFormatError& e) {
        const std::string message = e.what();
        // HDF5's own words when an allocation inside it fails under the limit.
        if (message.find("memory allocation failed") != std::string::npos) throw fileError(fileName, outOfMemoryText());
        // The library's message already names the file and the dataset.
        if (message.find(fileName) != std::string::npos) throw CaseError(message);
        throw fileError(fileName, message);
    } catch (const std::bad_alloc&) {
        throw fileError(fileName, outOfMemoryText());
    } catch (const std::invalid_argument& e) {
        throw settingsScanError(fileName, e);
    } catch (const std::out_of_range& e) {
        throw settingsScanError(fileName, e);
    } catch (const std::exception& e) {
        throw fileError(fileName, e.what());
    } catch (...) {
        throw fileError(fileName, "the reader failed with an unknown exception");
    }
}

}  // namespace

void CaseReader::checkCandidate(const std::string& fileName) {
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (status.type() == std::filesystem::file_type::not_found) throw fileError(fileName, "no such file");
    if (std::filesystem::is_directory(status)) throw fileError(fileName, "is a directory, not a case file");
    if (!builder_.isSupportedFile(fileName)) {
        throw fileError(fileName, "not a case file name (the CFF reader takes names ending in \".h5\")");
    }
}

gtm::host::CollectedModel CaseReader::buildModel(const std::string& fileName) {
    checkCandidate(fileName);
    gtm::host::CollectingSink sink;
    try {
        sink.beginModel(fileName);
        std::int32_t status = 0;
        if (!builder_.buildModel(fileName, sink, status)) throw notReadable(fileName);
        const auto& model = sink.model();
        if (model.zones.empty() && model.links.empty() && model.pairs.empty() && !opensAsCaseFile(fileName)) {
            throw notReadable(fileName);
        }
    } catch (...) {
        rethrowAsCaseError(fileName);
    }
    return sink.model();
}

std::string CaseReader::modelSettings(const std::string& fileName) {
    checkCandidate(fileName);
    std::string text;
    try {
        // A file without the block and one that does not open both answer
        // false; telling them apart takes only HDF5's open, not a second read.
        if (!builder_.readModelSettings(fileName, text) && zelvor::caseFileRefusal(fileName)) {
            throw notReadable(fileName);
        }
    } catch (...) {
        rethrowAsCaseError(fileName);
    }
    return text;
}

}  // namespace cffmodel
