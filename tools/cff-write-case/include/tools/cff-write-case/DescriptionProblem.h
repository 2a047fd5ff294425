#pragma once

#include <string>

namespace cffwrite {

// One thing wrong with a case description, where it is: path is a JSON
// pointer into the description ("/face_zones/2/id"), empty for the document
// itself.
struct DescriptionProblem {
    std::string path;
    std::string message;
};

// "path: message", or just the message for the document itself.
std::string describe(const DescriptionProblem& problem);

}  // namespace cffwrite
