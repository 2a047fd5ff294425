/*
 * Creates a uniquely named directory on construction and deletes its tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace cfftest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cff-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

}  // namespace cfftest
