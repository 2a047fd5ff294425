#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cffmodel {

// A --files-from list that cannot be read; the call is a usage error, since
// nothing of what it asks for can be done.
class FileListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The names in the list file source ("-": standard input), in their order:
// each ended by a line break, or by a NUL byte when nullSeparated, the last
// one also by the end of the list. Empty names are left out; every other
// byte, a carriage return or a blank included, is part of a name, so in line
// mode a name cannot hold a line break. Throws FileListError with the
// system's reason when the list cannot be opened or read.
std::vector<std::string> readFileList(const std::string& source, bool nullSeparated);

}  // namespace cffmodel
