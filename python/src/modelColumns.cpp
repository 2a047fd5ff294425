/*
 * Copies the three row vectors of a collected model into tuples of parallel columns: index i in
 * each column of a tuple belongs to row i of the vector. Numbers go straight into numpy memory
 * through column(), text into Python lists of str. The results own their data, so they may outlive
 * the model. All of this creates Python objects and needs the GIL.
 */
#include "python/src/modelColumns.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <pybind11/numpy.h>

#include "python/src/pythonText.h"

namespace cffpy {
namespace {

namespace py = pybind11;

// One numpy array of rows.size() elements, element i being field(rows[i]).
template <typename T, typename Rows, typename Field>
py::array_t<T> column(const Rows& rows, Field field) {
    // numpy leaves the new array uninitialised; the loop fills every element, and no rows give an
    // array of length 0.
    py::array_t<T> array(static_cast<py::ssize_t>(rows.size()));
    T* out = array.mutable_data();
    // The cast drops what does not fit T without an error. The int8 kinds rely on readCase having
    // let only 1 and 2 through.
    for (const auto& row : rows) *out++ = static_cast<T>(field(row));
    return array;
}

// Zone types repeat ("wall", "interior"): one str per distinct type.
class TypeTexts {
public:
    py::str operator()(std::string_view type) {
        // One lookup serves both cases. For "wall", "interior", "wall" the third call inserts
        // nothing and returns the first call's str.
        auto [it, inserted] = texts_.try_emplace(type);
        if (inserted) it->second = storedText(type);
        return it->second;
    }

private:
    // The keys are views of the text passed in, not copies, so the map must not outlive the
    // model's zones.
    std::unordered_map<std::string_view, py::str> texts_;
};

}  // namespace

py::tuple zoneColumns(const gtm::host::CollectedModel& model) {
    const auto& zones = model.zones;
    py::list names(zones.size());
    py::list types(zones.size());
    TypeTexts typeTexts;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        names[i] = storedText(zones[i].name);
        types[i] = typeTexts(zones[i].type);
    }
    return py::make_tuple(column<std::int32_t>(zones, [](const auto& z) { return z.id; }),
                          column<std::int8_t>(zones, [](const auto& z) { return z.kind; }),
                          column<std::int32_t>(zones, [](const auto& z) { return z.value; }), names, types);
}

py::tuple linkColumns(const gtm::host::CollectedModel& model) {
    const auto& links = model.links;
    return py::make_tuple(column<std::int32_t>(links, [](const auto& l) { return l.faceZoneId; }),
                          column<std::int32_t>(links, [](const auto& l) { return l.cellZoneId; }),
                          column<std::int32_t>(links, [](const auto& l) { return l.side; }));
}

py::tuple pairColumns(const gtm::host::CollectedModel& model) {
    const auto& pairs = model.pairs;
    return py::make_tuple(column<std::int32_t>(pairs, [](const auto& p) { return p.faceZoneId; }),
                          column<std::int32_t>(pairs, [](const auto& p) { return p.partnerId; }),
                          column<bool>(pairs, [](const auto& p) { return p.periodic; }));
}

}  // namespace cffpy
