#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/support/checks/PlainForms.h"

namespace cffcheck {

// Printable forms of values for failure messages: bytes outside 0x20..0x7e
// as \xNN, strings quoted.
std::string quoted(const std::string& text);
std::string describe(const std::vector<std::string>& tokens);
std::string describe(const std::set<std::int32_t>& ids);
std::string describe(const CatalogueMap& catalogue);

}  // namespace cffcheck
