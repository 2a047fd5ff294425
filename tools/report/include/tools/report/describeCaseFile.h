#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace cffreport {

// The case description of a case file: the JSON that cff-write-case takes to
// write the same file again. Every zone with all its info and size values
// (zeros left out), its side lists, and every settings block byte for byte.
// Text that is not valid UTF-8 is given as {"base64": "..."}. Throws
// CaseError.
nlohmann::ordered_json describeCaseFile(const std::string& fileName);

}  // namespace cffreport
