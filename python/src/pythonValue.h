#pragma once

#include <pybind11/pybind11.h>
#include <nlohmann/json.hpp>

namespace cffpy {

// A JSON value as the Python object json.loads would give for its text:
// dict (in the document's order), list, str, int, float, bool or None.
pybind11::object pythonValue(const nlohmann::ordered_json& value);

}  // namespace cffpy
