#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace cffpy {

// The case description of file, as cff-model --description prints it. A file
// that cannot be read fails as a read does: a CaseProblem of kind System with
// the errno, or of kind Format naming the dataset at fault.
nlohmann::ordered_json describeCase(const std::string& file);

}  // namespace cffpy
