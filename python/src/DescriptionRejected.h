#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/cff-write-case/DescriptionProblem.h"

namespace cffpy {

// A case description that cannot be written: every problem found, each with
// its place in the description.
class DescriptionRejected : public std::runtime_error {
public:
    explicit DescriptionRejected(std::vector<cffwrite::DescriptionProblem> problems)
        : std::runtime_error(summary(problems)), problems_(std::move(problems)) {}

    const std::vector<cffwrite::DescriptionProblem>& problems() const noexcept { return problems_; }

private:
    static std::string summary(const std::vector<cffwrite::DescriptionProblem>& problems) {
        std::string text = "the case description is not valid";
        for (const auto& problem : problems) text += "\n  " + cffwrite::describe(problem);
        return text;
    }

    std::vector<cffwrite::DescriptionProblem> problems_;
};

}  // namespace cffpy
