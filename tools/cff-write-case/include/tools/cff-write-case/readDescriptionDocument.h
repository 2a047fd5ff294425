#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/cff-write-case/DescriptionProblem.h"

namespace cffwrite {

struct DescriptionDocument {
    std::optional<nlohmann::json> json;  // absent when the text is not JSON
    std::vector<DescriptionProblem> problems;
};

// Parses the text of a case description. A syntax error is one problem with
// the parser's line and column; a member name that occurs twice in one object
// is a problem at its path, since a JSON parser would silently keep only the
// last of the two.
DescriptionDocument readDescriptionDocument(const std::string& text);

}  // namespace cffwrite
