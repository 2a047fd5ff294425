#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfflib/writer/CaseDescription.h"
#include "reader/CommonFileReader.h"
#include "tests/support/TempDir.h"

namespace cfftest {

inline constexpr const char* kThreadVariables = "Thread Variables";
inline constexpr const char* kTavorinVariables = "Tavorin Variables";
inline constexpr const char* kLocationModel = "Location Model";

// A test with its own directory for case files and a reader to build them.
class BuildFixture : public testing::Test {
protected:
    // Writes description as name in the test's directory; returns the path.
    std::string write(const zelvor::CaseDescription& description, const std::string& name = "case.h5") const;

    // Builds the model of description and returns the sink's calls. Fails the
    // test unless the build returns true with the status at 0.
    std::vector<std::string> build(const zelvor::CaseDescription& description);

    cfftest::TempDir dir_;
    gtm::import::CommonFileReader reader_;
};

// The calls that begin with prefix, in order.
std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix);

}  // namespace cfftest
