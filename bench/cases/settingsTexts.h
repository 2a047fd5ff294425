#pragma once

#include <cstddef>
#include <string>

namespace cffbench {

// Generated settings texts for the parser benchmarks. Each generator is
// deterministic and returns a text of at least `bytes` bytes (stopping at the
// first whole record past that size), so runs are comparable.

// Thread records the way a solver writes them: each record followed by a
// handful of the thread's own settings, ids cycling through 100,000 zones.
std::string typicalThreadVariables(std::size_t bytes);

// Short thread records back to back, nothing between them: the most records
// per byte a real block can carry.
std::string denseThreadRecords(std::size_t bytes);

// Thread records whose names are 4 KiB long.
std::string longNameThreadRecords(std::size_t bytes);

// "(39 (" repeated to the size, closed by a single ")": every record body
// runs to the end of the text.
std::string nestedThreadOpeners(std::size_t bytes);

// Solver settings without any opener the scans look for, then one record 69
// at the very end.
std::string record69AtEnd(std::size_t bytes);

// A dual-cell-zones setting whose groups fill the text.
std::string dualCellZonesOfSize(std::size_t bytes);

// A dual-cell-zones setting with exactly `groups` groups.
std::string dualCellZonesWithGroups(std::size_t groups);

// Words of 1 to 12 bytes separated by one or two blanks.
std::string blankSeparatedFields(std::size_t bytes);

// Fields mixed with apostrophe-quoted pieces: quoted blanks, empty quotes,
// pieces that join into one token.
std::string quotedPieces(std::size_t bytes);

// Ordinary settings lines; none contains an opener the reader looks for.
// Appends to text until it holds `bytes` bytes.
void appendSettingsFiller(std::string& text, std::size_t bytes);

}  // namespace cffbench
