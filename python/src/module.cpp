// The native part of cff_location_model: reads and writes case files through
// the plug-in and the case writer, and hands the collected model to Python as
// columns. The Python package builds its public types on top.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/src/PluginPool.h"
#include "python/src/SummaryJson.h"
#include "python/src/TurnQueue.h"
#include "python/src/describeCase.h"
#include "python/src/modelColumns.h"
#include "python/src/pythonText.h"
#include "python/src/pythonValue.h"
#include "python/src/readCase.h"
#include "python/src/summarizeCase.h"
#include "python/src/translateProblems.h"
#include "python/src/writeCase.h"
#include "tools/report/ModelSummary.h"

namespace py = pybind11;
using gtm::host::CollectedModel;

namespace {

// Runs work in its turn at HDF5 and the plug-in (see TurnQueue), with the
// GIL released, and returns what it returned.
template <typename Work>
auto inTurn(Work&& work) {
    // Declared first, so it is destroyed last: the GIL comes back only after the result has been
    // moved out, and also when an exception leaves run. Work and its result must therefore be
    // plain C++ and touch no Python object.
    const py::gil_scoped_release unlocked;
    if constexpr (std::is_void_v<decltype(work())>) {
        cffpy::TurnQueue::instance().run(work);
    } else {
        // run takes a void callable and may execute it in another thread, so the value comes back
        // through this slot. Capturing it by reference is sound because run does not return before
        // the piece is done. The optional spares the result type a default constructor.
        std::optional<decltype(work())> result;
        cffpy::TurnQueue::instance().run([&] { result.emplace(work()); });
        // Holds a value here: if work threw, run has rethrown it and this line is not reached.
        return std::move(*result);
    }
}

// The figures of cff-model --summary under the names of its JSON summary.
py::dict summaryFigures(const cffreport::ModelSummary& summary) {
    // Creates Python objects, so the caller must hold the GIL; the summary binding calls it on
    // what inTurn returned, not inside the work.
    py::dict figures;
    figures["face_zones"] = summary.faceZones;
    figures["cell_zones"] = summary.cellZones;
    figures["other_zones"] = summary.otherZones;
    figures["links"] = summary.links;
    figures["pairs"] = summary.pairs;
    figures["periodic_pairs"] = summary.periodicPairs;
    figures["marked_zones"] = summary.markedZones;
    figures["largest_zone_size"] = summary.largestZoneSize;
    return figures;
}

}  // namespace

PYBIND11_MODULE(_native, module) {
    module.doc() = "Native reader and writer behind cff_location_model; use the package, not this module.";
    cffpy::registerProblemTranslation();
    // Done at import, before a call through this module can queue a piece. If the system refuses
    // the handlers, the exception leaves the initialiser and the import fails.
    cffpy::TurnQueue::guardForks();

    py::class_<CollectedModel>(module, "CollectedModel", "A location model as the plug-in reported it.")
        .def_property_readonly(
            "counts",
            [](const CollectedModel& m) {
                // Only the face kind is counted; zones of whatever other kind fall into the second
                // figure. With 7 zones of which 4 are faces, the tuple starts (4, 3).
                const auto faces = std::count_if(m.zones.begin(), m.zones.end(),
                                                 [](const auto& z) { return z.kind == gtm::kFaceZoneKind; });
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
                // Given no base object, pybind11 copies the ids into the new array, so it stays
                // valid after the model is gone and writing to it leaves the model unchanged.
                return py::array_t<std::int32_t>(static_cast<py::ssize_t>(m.markedZones.size()), m.markedZones.data());
            },
            "The marked zone ids in report order.");

    module.def(
        "read",
        [](const std::string& file, const std::string& plugin) {
            // The model is moved into its Python object, and no columns are made yet: the column
            // methods build them on request, with the GIL held and outside the turn.
            return inTurn([&] { return cffpy::readCase(file, plugin); });
        },
        py::arg("file"), py::arg("plugin"), "Builds the location model of file (bytes) with the plug-in (bytes).");

    module.def(
        "read_settings",
        [](const std::string& file, const std::string& plugin) -> std::optional<py::bytes> {
            // The text stays a C++ string until the GIL is back, and only then becomes bytes,
            // undecoded. A block that is present but empty gives b"", which Python can tell from
            // the None of a missing one.
            const auto text = inTurn([&] { return cffpy::readCaseSettings(file, plugin); });
            if (!text) return std::nullopt;
            return py::bytes(*text);
        },
        py::arg("file"), py::arg("plugin"), "The \"Location Model\" settings block of file, or None.");

    // The JSON tree is built in the turn without the GIL; pythonValue converts it afterwards,
    // while the next piece may already run.
    module.def(
        "describe",
        [](const std::string& file) { return cffpy::pythonValue(inTurn([&] { return cffpy::describeCase(file); })); },
        py::arg("file"), "The case description of file (bytes) as a dict, as cff-model --description prints it.");

    module.def(
        "summary",
        [](const std::string& file, const std::string& plugin) {
            // Summarising happens inside the turn as well, so the whole model is dropped there and
            // only the figures come back. A failed read raises here, whereas summarize reports it
            // in its entry.
            return summaryFigures(inTurn([&] { return cffreport::summarize(cffpy::readCase(file, plugin)); }));
        },
        py::arg("file"), py::arg("plugin"), "The figures of cff-model --summary for file, as a dict.");

    // Has no constructor for Python, so entries come from summarize alone. The texts go out as
    // bytes because pybind11 would decode a std::string as strict UTF-8 and raise on other bytes.
    py::class_<cffpy::SummaryEntry>(module, "SummaryEntry", "What cff-model --summary reports for one file.")
        .def_property_readonly(
            "line", [](const cffpy::SummaryEntry& e) { return py::bytes(e.line); }, "The line on standard output.")
        .def_property_readonly(
            "message", [](const cffpy::SummaryEntry& e) { return py::bytes(e.message); },
            "The message on standard error, empty if none.")
        .def_readonly("plugin_failure", &cffpy::SummaryEntry::plugin,
                      "The message is the plug-in's failure, the same for every file.")
        .def_readonly("fails", &cffpy::SummaryEntry::fails, "The file fails the run (a skipped file does not).");

    module.def(
        "summarize",
        [](const std::string& file, const std::string& plugin) {
            // A plug-in or case-file failure that summarizeCase catches comes back as a normal
            // entry, so a caller going through many files can carry on with the next.
            return inTurn([&] { return cffpy::summarizeCase(file, plugin); });
        },
        py::arg("file"), py::arg("plugin"), "What cff-model --summary reports for file, read as cff-model reads it.");

    // These methods work on text in memory and run with the GIL held, without a turn. Text written
    // by finish is seen only by a take that follows it.
    py::class_<cffpy::SummaryJson>(module, "SummaryJson", "The document of cff-model --summary --json, piece by piece.")
        .def(py::init<>())
        .def("add", &cffpy::SummaryJson::add, py::arg("file"), py::arg("entry"), "Adds the entry of file (bytes).")
        .def("finish", &cffpy::SummaryJson::finish, "Closes the document.")
        .def(
            "take", [](cffpy::SummaryJson& json) { return py::bytes(json.take()); },
            "The text written since the last take, as bytes.");

    module.def(
        "write_case",
        [](const std::string& description, const std::string& file, bool force) {
            // The warnings are kept as C++ values until the turn is over; the list below needs the
            // GIL.
            const auto warnings = inTurn([&] { return cffpy::writeCase(description, file, force); });
            py::list out;
            for (const auto& warning : warnings) {
                out.append(py::make_tuple(cffpy::messageText(warning.path), cffpy::messageText(warning.message)));
            }
            return out;
        },
        py::arg("description"), py::arg("file"), py::arg("force"),
        "Writes file from a JSON case description; returns its warnings as (path, message) pairs.");

    // Running as a piece keeps it from overlapping a read, whose builder is borrowed and returned
    // within its own piece. Waiting without the GIL lets other threads finish meanwhile.
    module.def(
        "shutdown", [] { inTurn([] { cffpy::PluginPool::instance().shutdown(); }); },
        "Unloads every plug-in once the reads in progress are done.");
}
