// The native part of cff_location_model: reads and writes case files through
// the plug-in and the case writer, and hands the collected model to Python as
// columns. The Python package builds its public types on top.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/src/PluginPool.h"
#include "python/src/describeCase.h"
#include "python/src/modelColumns.h"
#include "python/src/pythonText.h"
#include "python/src/pythonValue.h"
#include "python/src/readCase.h"
#include "python/src/summarizeCase.h"
#include "python/src/translateProblems.h"
#include "python/src/writeCase.h"

namespace py = pybind11;
using gtm::host::CollectedModel;

// The bodies below follow one pattern: arguments arrive as C++ copies, the work runs without the
// GIL, and the GIL is back before any Python object is built.
PYBIND11_MODULE(_native, module) {
    module.doc() = "Native reader and writer behind cff_location_model; use the package, not this module.";
    cffpy::registerProblemTranslation();

    // No constructor is bound, so in this module Python gets a CollectedModel only from read().
    py::class_<CollectedModel>(module, "CollectedModel", "A location model as the plug-in reported it.")
        .def_property_readonly(
            "counts",
            [](const CollectedModel& m) {
                // Cell zones are counted as whatever is not a face zone, which holds because
                // readCase refuses other kinds. Five zones with three faces give (3, 2, ...).
                const auto faces = std::count_if(m.zones.begin(), m.zones.end(),
                                                 [](const auto& z) { return z.kind == gtm::kFaceZoneKind; });
                // Made signed to match what count_if returns, so that the subtraction does not mix
                // signed and unsigned.
                const auto zones = static_cast<std::ptrdiff_t>(m.zones.size());
                return py::make_tuple(faces, zones - faces, m.links.size(), m.pairs.size());
            },
            "(face zones, cell zones, links, pairs): how many of each were reported.")
        .def("zone_columns", &cffpy::zoneColumns, "(ids, kinds, values, names, types) of the zones in report order.")
        .def("link_columns", &cffpy::linkColumns, "(face zones, cell zones, sides) of the links in report order.")
        .def("pair_columns", &cffpy::pairColumns, "(face zones, partners, periodic) of the pairs in report order.")
        .def_property_readonly(
            "max_zone_size", [](const CollectedModel& m) { return m.maxZoneSize; },
            "The reported largest zone size (-1: no zone counted), None if none was reported.")
        .def_property_readonly(
            "marked_zones",
            [](const CollectedModel& m) {
                // Given no base object, numpy copies the ids, so the array stays valid after the
                // model is gone.
                return py::array_t<std::int32_t>(static_cast<py::ssize_t>(m.markedZones.size()), m.markedZones.data());
            },
            "The marked zone ids in report order.");

    module.def(
        "read",
        [](const std::string& file, const std::string& plugin) {
            // The read touches no Python object, so other Python threads can run meanwhile. The
            // guard takes the GIL back when the lambda returns or throws, before pybind11 wraps
            // the model or translates the exception.
            py::gil_scoped_release unlocked;
            return cffpy::readCase(file, plugin);
        },
        py::arg("file"), py::arg("plugin"), "Builds the location model of file (bytes) with the plug-in (bytes).");

    module.def(
        "read_settings",
        [](const std::string& file, const std::string& plugin) -> std::optional<py::bytes> {
            // Declared outside the block because it is filled without the GIL but turned into
            // Python bytes with it.
            std::optional<std::string> text;
            {
                py::gil_scoped_release unlocked;
                text = cffpy::readCaseSettings(file, plugin);
            }
            // Tests whether there is a block, not whether it has text: an empty block comes back
            // as b"", only a missing one as None.
            if (!text) return std::nullopt;
            return py::bytes(*text);
        },
        py::arg("file"), py::arg("plugin"), "The \"Location Model\" settings block of file, or None.");

    module.def(
        "describe",
        [](const std::string& file) {
            // The JSON tree is plain C++ data and can be built without the GIL; pythonValue
            // creates Python objects and has to wait until the inner block has ended.
            nlohmann::ordered_json description;
            {
                py::gil_scoped_release unlocked;
                description = cffpy::describeCase(file);
            }
            return cffpy::pythonValue(description);
        },
        py::arg("file"), "The case description of file (bytes) as a dict, as cff-model --description prints it.");

    module.def(
        "summarize",
        [](const std::string& file, const std::string& plugin) {
            cffpy::SummaryEntry entry;
            {
                // A file that fails is described in the entry instead of raising, so a caller can
                // go through many files without stopping at the first bad one.
                py::gil_scoped_release unlocked;
                entry = cffpy::summarizeCase(file, plugin);
            }
            // Wrapped as bytes because pybind11 would decode a plain std::string as strict UTF-8
            // and raise on other bytes.
            return py::make_tuple(py::bytes(entry.line), py::bytes(entry.message), entry.plugin, entry.fails);
        },
        py::arg("file"), py::arg("plugin"),
        "(line, message, plug-in failure, fails): what cff-model --summary prints for file, as bytes.");

    module.def(
        "write_case",
        [](const std::string& description, const std::string& file, bool force) {
            // Kept as C++ values until the GIL is back, then converted one by one below.
            std::vector<cffwrite::DescriptionProblem> warnings;
            {
                py::gil_scoped_release unlocked;
                warnings = cffpy::writeCase(description, file, force);
            }
            py::list out;
            for (const auto& warning : warnings) {
                // Converted by hand: the default conversion of a std::string raises on bytes that
                // are not UTF-8, and a warning must not turn a finished write into an error.
                out.append(py::make_tuple(cffpy::messageText(warning.path), cffpy::messageText(warning.message)));
            }
            return out;
        },
        py::arg("description"), py::arg("file"), py::arg("force"),
        "Writes file from a JSON case description; returns its warnings as (path, message) pairs.");

    module.def(
        "shutdown",
        [] {
            // The wait can last as long as the longest read in progress; with the GIL held, no
            // other Python thread could run until then.
            py::gil_scoped_release unlocked;
            cffpy::PluginPool::instance().shutdown();
        },
        "Unloads every plug-in once the reads in progress are done.");
}
