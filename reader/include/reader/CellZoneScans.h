#pragma once

#include <string>

#include "reader/MarkedZoneSet.h"

namespace gtm::import {

// The two scans of the "Tavorin Variables" settings text, which the build
// reads once for both: the scans would read the same block of the same open
// file, and each only reads the text. Each finds its opener with the host's
// scanner, searching the whole text once, and inserts the ids it finds into
// zones as it converts them.
//
// A token that is not a 32-bit integer raises
// std::invalid_argument("invalid stoi argument") or
// std::out_of_range("stoi argument out of range"); ids inserted before stay.

// The third token of record 69: the first "(" group after the first "69 (".
void collectRecord69Zone(const std::string& text, MarkedZoneSet& zones);

// Every token but the first of each group after "(mesh/dual-cell-zones (".
void collectDualCellZones(const std::string& text, MarkedZoneSet& zones);

}  // namespace gtm::import
