#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cffreport {

// Names and types read from a case file may hold any bytes. Returns text that
// prints on one line of a terminal: valid UTF-8 stays as it is, a backslash
// is doubled, and control bytes and bytes that are not valid UTF-8 become
// \xNN (two upper-case hex digits).
std::string printable(std::string_view bytes);

// Columns that valid UTF-8 text takes on a terminal: wide characters (CJK)
// take two, combining marks none.
std::size_t displayWidth(std::string_view utf8);

}  // namespace cffreport
