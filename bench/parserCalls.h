#pragma once

#include <cstddef>
#include <string>

namespace cffbench {

// The reader's public parsing functions, called the way the build calls
// them, each over a whole settings text. Each returns a count taken from its
// result, so that a benchmark can check the result and the work cannot be
// optimised away. The parser benchmarks reach the reader only through these:
// a reader whose functions take other arguments needs only parserCalls.cpp
// changed.

// Entries of the zone catalogue built from a "Thread Variables" text.
std::size_t catalogueEntries(const std::string& threadVariables);

// Ids the record-69 scan and the dual-cell-zones scan mark in a "Tavorin
// Variables" text, each scan into a set of its own.
std::size_t record69Zones(const std::string& tavorinVariables);
std::size_t dualCellZones(const std::string& tavorinVariables);

// Tokens of text split at blanks, with the quote bytes given and no
// terminators, empty tokens dropped.
std::size_t tokenCount(const std::string& text, const std::string& quotes);

// Length of text stripped of white space at both ends.
std::size_t trimmedLength(const std::string& text);

}  // namespace cffbench
