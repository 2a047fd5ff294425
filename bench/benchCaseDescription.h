#pragma once

#include <cstddef>

#include "cfflib/writer/CaseDescription.h"

namespace cffbench {

// Size of the "Tavorin Variables" block of every end-to-end case.
inline constexpr std::size_t kTavorinVariablesBytes = 10u * 1024u * 1024u;

// A case of `zones` face zones and as many cell zones: side lists of one to
// three cell zones, partner pairs (some periodic), a few excluded zones, a
// quarter of the names and a fifth of the types left to the thread records,
// a thread record for every zone, and a 10 MiB "Tavorin Variables" block
// with a record 69 and a dual-cell-zones setting near its end.
zelvor::CaseDescription benchCaseDescription(std::size_t zones);

}  // namespace cffbench
