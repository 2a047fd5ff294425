#pragma once

#include <string>

#include "cfflib/writer/CaseDescription.h"

namespace cfftest {

// A small case with something for every step of a build: a reported and an
// excluded face zone, names and types filled from the catalogue, duplicate
// side-list entries, a periodic partner pair, a cell-zone name too long for
// short-string storage, marked ids from both scans, and a "Location Model"
// block of kLocationModelText.
zelvor::CaseDescription smallCase();

extern const std::string kLocationModelText;

// A valid case file with every kind of dataset the layout knows (both zone
// classes with all optional columns, side lists, settings blocks), as the
// base that damaged files are made from.
zelvor::CaseDescription richCase();

}  // namespace cfftest
