#pragma once

#include <cstddef>

#include "cfflib/writer/CaseDescription.h"

namespace cffbench {

// Size of the "Tavorin Variables" block of a case of `zones` zones: it grows
// with the case, as a solver's settings do, from a floor of 64 KiB.
std::size_t tavorinVariablesBytes(std::size_t zones);

// A case of `zones` face zones and as many cell zones: side lists of one to
// three cell zones, partner pairs (some periodic), a few excluded zones, a
// quarter of the names and a fifth of the types left to the thread records,
// a thread record for every zone, and a "Tavorin Variables" block of
// tavorinVariablesBytes(zones) with a record 69 and a dual-cell-zones setting
// of one group per hundred zones near its end.
zelvor::CaseDescription benchCaseDescription(std::size_t zones);

}  // namespace cffbench
