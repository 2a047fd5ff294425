/*
 * Converts a JSON tree to Python objects by recursion, one call per value, so nesting in the
 * document becomes call depth. The caller must hold the GIL.
 */
#include "python/src/pythonValue.h"

#include <cstdint>
#include <string>

namespace cffpy {

namespace py = pybind11;

py::object pythonValue(const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::object: {
            py::dict object;
            // ordered_json iterates in document order and a dict keeps insertion order, which is
            // how the order survives.
            for (const auto& [key, member] : value.items()) object[py::str(key)] = pythonValue(member);
            return object;
        }
        case Type::array: {
            py::list array(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) array[i] = pythonValue(value[i]);
            return array;
        }
        // Strings in a description are valid UTF-8: other text is base64.
        case Type::string: return py::str(value.get_ref<const std::string&>());
        case Type::boolean: return py::bool_(value.get<bool>());
        case Type::number_integer: return py::int_(value.get<std::int64_t>());
        // Kept apart from the signed case because values above 9223372036854775807 do not fit an
        // int64.
        case Type::number_unsigned: return py::int_(value.get<std::uint64_t>());
        case Type::number_float: return py::float_(value.get<double>());
        case Type::null:
        // Neither kind has a counterpart in JSON text, so both end up as None, like null.
        case Type::binary:
        case Type::discarded: break;
    }
    return py::none();
}

}  // namespace cffpy
