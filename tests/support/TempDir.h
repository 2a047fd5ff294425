#pragma once

#include <filesystem>
#include <string>

namespace cfftest {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away. Each test makes its own, so
// tests never share files and never write into the source tree.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // path()/name as a string, for APIs that take file names.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace cfftest
