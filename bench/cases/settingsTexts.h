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

// Adversarial texts, made to catch a pass that is not linear in its text.
// Each is `piece` repeated to about `bytes` bytes between a head and a tail.

// "69 " repeated, then one record 69 whose third token is 3: every near miss
// of the opener "69 (" comes before the one opener.
std::string record69NearMisses(std::size_t bytes);

// The dual-cell-zones opener followed by "(" repeated and "))": one group of
// one token, so no id.
std::string dualCellOpenerRun(std::size_t bytes);

// The dual-cell-zones opener followed by one group whose name and only id 7
// lie a run of blanks apart.
std::string dualCellBlankRun(std::size_t bytes);

// "x '" followed by words and blanks to the end: a quote that never closes.
std::string unclosedQuote(std::size_t bytes);

// Blanks, one "x", blanks: a long run of delimiters on either side of one
// token.
std::string blankRunAroundWord(std::size_t bytes);

// Apostrophes only: empty quoted pieces that touch, which join into one
// token that is empty and so dropped.
std::string quoteRun(std::size_t bytes);

// Ordinary settings lines; none contains an opener the reader looks for.
// Appends to text until it holds `bytes` bytes.
void appendSettingsFiller(std::string& text, std::size_t bytes);

}  // namespace cffbench
