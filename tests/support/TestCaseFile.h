#pragma once

#include <functional>
#include <map>
#include <string>

#include "cfflib/writer/RawCaseWriter.h"

namespace cfftest {

// Writes a small, valid case file with RawCaseWriter, one dataset at a time,
// so that a test can swap any one object for a broken or unusual one:
//   face zones 3 and 8 (side 0: {5} and {5}; side 1: {} and {5}), cell zone 5,
//   settings block "Location Model".
// An override replaces the object at its path; an empty function leaves the
// object out, and the standard objects below an overridden path are left out
// too. Paths not in the standard layout are written as extras, after it.
class TestCaseFile {
public:
    using Write = std::function<void(zelvor::RawCaseWriter& out, const std::string& path)>;

    TestCaseFile& set(const std::string& path, Write write);
    TestCaseFile& remove(const std::string& path) { return set(path, Write{}); }
    void write(const std::string& fileName) const;

private:
    std::map<std::string, Write> overrides_;
};

// Shorthands for overrides.
TestCaseFile::Write integers(zelvor::IntegerType type, zelvor::RawCaseWriter::Dims dims,
                             std::vector<std::int64_t> values);
TestCaseFile::Write bytes(std::string text);
TestCaseFile::Write group();

}  // namespace cfftest
