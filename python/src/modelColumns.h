#pragma once

#include <pybind11/pybind11.h>

#include "cff-location-model/host/CollectedModel.h"

namespace cffpy {

// The columns of a collected model as numpy arrays and lists, built without a
// Python object per zone beyond the strings themselves.

// (ids int32, kinds int8 (1 face, 2 cell), values int32, names list[str],
// types list[str]); equal types share one str object.
pybind11::tuple zoneColumns(const gtm::host::CollectedModel& model);
// (face zones int32, cell zones int32, sides int32).
pybind11::tuple linkColumns(const gtm::host::CollectedModel& model);
// (face zones int32, partners int32, periodic bool).
pybind11::tuple pairColumns(const gtm::host::CollectedModel& model);

}  // namespace cffpy
