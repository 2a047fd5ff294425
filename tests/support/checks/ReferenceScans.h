#pragma once

#include <string>

#include "tests/support/checks/PlainForms.h"

namespace cffcheck {

// The two solver-settings scans, written from their rules with plain string
// searches on copies, the slow splitter and the C library's strtoll for the
// conversions. They raise what the product scans must raise:
// std::invalid_argument("invalid stoi argument") and
// std::out_of_range("stoi argument out of range").
void referenceRecord69Zone(const std::string& text, IdSet& zones);
void referenceDualCellZones(const std::string& text, IdSet& zones);

// A token converted as std::stoi converts it, with the messages above.
int referenceStoi(const std::string& token);

}  // namespace cffcheck
