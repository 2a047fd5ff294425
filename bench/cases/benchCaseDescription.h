#pragma once

#include <cstddef>

#include "cfflib/writer/CaseDescription.h"

namespace cffbench {

// A case of `zones` face zones and as many cell zones, for measuring how the
// build scales: side lists of one to three cell zones, partner pairs (some
// periodic), a few excluded zones, a quarter of the names and a fifth of the
// types left to the thread records, a short thread record for every zone
// (about 75 bytes), and a "Tavorin Variables" block of 32 bytes per zone (at
// least 64 KiB) with a record 69 and a dual-cell-zones setting of one group
// per hundred zones (at least 100) near its end.
zelvor::CaseDescription benchCaseDescription(std::size_t zones);

// A case shaped like a solver's: `zones` zones in all, a tenth of them cell
// zones (at least one), built from the same zone rules; every thread record
// carries the thread's own settings (about 300 bytes a record), and "Tavorin
// Variables" holds 4 KiB plus 400 bytes per zone of solver settings with a
// record 69 and a dual-cell-zones setting of one group per hundred zones. So
// the settings grow from a few KB at 10 zones to a few MB at 10,000.
zelvor::CaseDescription realShapeDescription(std::size_t zones);

}  // namespace cffbench
