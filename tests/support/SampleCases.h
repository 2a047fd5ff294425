#pragma once

#include <string>

#include "cfflib/CaseDescription.h"

namespace cfftest {

// A small case with something for every step of a build: a reported and an
// excluded face zone, names and types filled from the catalogue, duplicate
// side-list entries, a periodic partner pair, a cell-zone name too long for
// short-string storage, marked ids from both scans, and a "Location Model"
// block of kLocationModelText.
zelvor::CaseDescription smallCase();

extern const std::string kLocationModelText;

}  // namespace cfftest
