#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cfftest {

// Whole files as bytes, for tests that damage case files, replay inputs or
// read what a child process printed. A file that cannot be opened reads as
// empty: the caller's own expectation on the content then says what is wrong.
std::string readFileText(const std::string& path);
std::vector<char> readFileBytes(const std::string& path);

// Replaces path with exactly bytes; throws std::runtime_error when the file
// cannot be written, so that a test never goes on with a file it did not make.
void writeFileBytes(const std::string& path, std::string_view bytes);
void writeFileBytes(const std::string& path, const std::vector<char>& bytes);

}  // namespace cfftest
