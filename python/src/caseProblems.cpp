/*
 * Builds CaseProblem values and translates the exception in flight into one. The builders return
 * the problem for the caller to throw, though caseFileProblem itself throws bad_alloc for a memory
 * failure. rethrowAsCaseProblem uses them from its handlers and never returns normally.
 */
#include "python/src/caseProblems.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "cff-location-model/host/PluginError.h"
#include "cff/CffFormatError.h"
#include "tools/report/classifyError.h"

namespace cffpy {

CaseProblem systemProblem(const std::string& file, int errorNumber) {
    return CaseProblem(CaseProblem::Kind::System, std::strerror(errorNumber), file, {}, errorNumber);
}

CaseProblem formatProblem(const std::string& file, const std::string& dataset, const std::string& problem) {
    // With file "a.h5", dataset "/x" and problem "missing" the message is "a.h5: /x: missing";
    // without a dataset it is "a.h5: missing".
    std::string message = file;
    if (!dataset.empty()) message += ": " + dataset;
    return CaseProblem(CaseProblem::Kind::Format, message + ": " + problem, file, dataset);
}

CaseProblem nameProblem(const std::string& file) {
    return CaseProblem(CaseProblem::Kind::Name,
                       file + ": not a case file name (the CFF reader takes names ending in \".h5\")", file);
}

CaseProblem pluginProblem(const std::string& pluginPath, const std::string& problem) {
    // The file slot carries the plug-in path here, and the message is passed on without a prefix.
    return CaseProblem(CaseProblem::Kind::Plugin, problem, pluginPath);
}

CaseProblem caseFileProblem(const std::string& file, const cffreport::CaseError& error) {
    // Memory is the one failure Python has a type of its own for.
    if (error.kind() == cffreport::ErrorKind::Memory) throw std::bad_alloc();
    return CaseProblem(CaseProblem::Kind::Format, error.what(), file, error.dataset());
}

void rethrowAsCaseProblem(const std::string& file, const std::string& pluginPath) {
    // The failures of the file itself are named as cff-model names them;
    // anything else that left the plug-in is the plug-in's fault.
    try {
        // Re-raises the exception being handled, so this must run inside a catch block; with none
        // active, the bare throw ends in std::terminate.
        throw;
    } catch (const CaseProblem&) {
        // Already translated. This handler has to precede the std::exception one, which would
        // otherwise relabel it as a plug-in failure.
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const gtm::host::PluginError& e) {
        throw pluginProblem(pluginPath, e.what());
    } catch (const cffreport::CaseError& e) {
        throw caseFileProblem(file, e);
    } catch (const zelvor::CffFormatError&) {
        // Throwing from a handler leaves the whole try, so the handlers below don't catch the new
        // CaseProblem.
        throw caseFileProblem(file, cffreport::classifyError(file, std::current_exception()));
    } catch (const std::invalid_argument&) {
        throw caseFileProblem(file, cffreport::classifyError(file, std::current_exception()));
    } catch (const std::out_of_range&) {
        throw caseFileProblem(file, cffreport::classifyError(file, std::current_exception()));
    } catch (const std::exception& e) {
        throw pluginProblem(pluginPath, "the plug-in failed reading " + file + ": " + e.what());
    } catch (...) {
        throw pluginProblem(pluginPath, "the plug-in failed reading " + file + " with an unknown exception");
    }
}

}  // namespace cffpy
