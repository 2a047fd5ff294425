/*
 * Turns the module's C++ failures into Python exceptions. The registered translator rethrows the
 * pending exception, picks a raise function by its type and, for a CaseProblem, by its kind, and
 * that function builds the Python exception object and sets it as the current error. Bytes pass
 * through the pythonText functions first, so undecodable ones cannot spoil the report.
 */
#include "python/src/translateProblems.h"

#include <exception>

#include <pybind11/pybind11.h>

#include "python/src/CaseProblem.h"
#include "python/src/DescriptionRejected.h"
#include "python/src/pythonText.h"

namespace cffpy {
namespace {

namespace py = pybind11;

// The type is read from the finished object because calling OSError can return a subclass: with
// ENOENT the object is a FileNotFoundError, and that is the type to raise.
void raise(const py::object& error) { PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr()); }

// Imported when a problem is raised, not at registration, so loading this module does not depend
// on the package being ready. Later calls find the module already imported.
py::object errorClass(const char* name) { return py::module_::import("cff_location_model._errors").attr(name); }

// OSError(errno, text, filename) makes the subclass that errno stands for:
// FileNotFoundError, IsADirectoryError, PermissionError, FileExistsError.
void raiseSystem(const CaseProblem& problem) {
    // PyExc_OSError is a reference that Python owns; stealing it would lower the class's count
    // with every error.
    raise(py::reinterpret_borrow<py::object>(PyExc_OSError)(problem.errorNumber(), messageText(problem.what()),
                                                            pathText(problem.file())));
}

void raiseProblem(const CaseProblem& problem) {
    switch (problem.kind()) {
        case CaseProblem::Kind::System: raiseSystem(problem); return;
        case CaseProblem::Kind::Format: {
            // No dataset name means that the file as a whole is at fault, which Python sees as
            // None.
            const py::object dataset =
                problem.dataset().empty() ? py::none() : py::object(storedText(problem.dataset()));
            raise(errorClass("CaseFormatError")(messageText(problem.what()), pathText(problem.file()), dataset));
            return;
        }
        case CaseProblem::Kind::Name:
            raise(py::reinterpret_borrow<py::object>(PyExc_ValueError)(messageText(problem.what())));
            return;
        case CaseProblem::Kind::Plugin:
            raise(errorClass("PluginError")(messageText(problem.what()), pathText(problem.file())));
            return;
    }
}

void raiseRejected(const DescriptionRejected& rejected) {
    // Hands over every problem in the order found, so a description can be corrected in one go.
    py::list problems;
    for (const auto& problem : rejected.problems()) {
        problems.append(py::make_tuple(messageText(problem.path), messageText(problem.message)));
    }
    raise(errorClass("CaseDescriptionError")(messageText(rejected.what()), problems));
}

}  // namespace

void registerProblemTranslation() {
    // An exception that neither catch matches leaves the lambda, and pybind11 offers it to the
    // translators registered earlier. A catch-all here would cut those off.
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const CaseProblem& problem) {
            raiseProblem(problem);
        } catch (const DescriptionRejected& rejected) {
            raiseRejected(rejected);
        }
    });
}

}  // namespace cffpy
