#include "python/src/caseProblems.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "cff/CffFormatError.h"
#include "cff-location-model/host/PluginError.h"

namespace cffpy {

CaseProblem systemProblem(const std::string& file, int errorNumber) {
    return CaseProblem(CaseProblem::Kind::System, std::strerror(errorNumber), file, {}, errorNumber);
}

CaseProblem formatProblem(const std::string& file, const std::string& dataset, const std::string& problem) {
    std::string message = file;
    if (!dataset.empty()) message += ": " + dataset;
    return CaseProblem(CaseProblem::Kind::Format, message + ": " + problem, file, dataset);
}

CaseProblem nameProblem(const std::string& file) {
    return CaseProblem(CaseProblem::Kind::Name,
                       file + ": not a case file name (the CFF reader takes names ending in \".h5\")", file);
}

CaseProblem pluginProblem(const std::string& pluginPath, const std::string& problem) {
    return CaseProblem(CaseProblem::Kind::Plugin, problem, pluginPath);
}

void rethrowAsCaseProblem(const std::string& file, const std::string& pluginPath) {
    // The settings scans are the reader's only source of invalid_argument and
    // out_of_range: a zone id in the solver settings that is not a number or
    // does not fit.
    constexpr const char* kScannedBlock = "/settings/Tavorin Variables";
    try {
        throw;
    } catch (const CaseProblem&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const zelvor::CffFormatError& e) {
        // The library's message already names the file and the dataset.
        throw CaseProblem(CaseProblem::Kind::Format, e.what(), file, e.dataset());
    } catch (const gtm::host::PluginError& e) {
        throw pluginProblem(pluginPath, e.what());
    } catch (const std::invalid_argument& e) {
        throw formatProblem(file, kScannedBlock, std::string("a zone id is not a number (") + e.what() + ")");
    } catch (const std::out_of_range& e) {
        throw formatProblem(file, kScannedBlock, std::string("a zone id is out of range (") + e.what() + ")");
    } catch (const std::exception& e) {
        throw pluginProblem(pluginPath, "the plug-in failed reading " + file + ": " + e.what());
    } catch (...) {
        throw pluginProblem(pluginPath, "the plug-in failed reading " + file + " with an unknown exception");
    }
}

}  // namespace cffpy
