#include "bench/benchCaseFiles.h"

#include <filesystem>

#include "bench/benchCaseDescription.h"
#include "cfflib/writer/writeCaseFile.h"

namespace cffbench {

namespace {

// Part of the file name: raise it whenever benchCaseDescription changes, so
// that cases written by an older generator are not measured by mistake.
constexpr int kGeneratorVersion = 1;

}  // namespace

std::string benchCasePath(const std::string& directory, std::size_t zones) {
    const std::string name = "case-v" + std::to_string(kGeneratorVersion) + "-" + std::to_string(zones) + ".h5";
    return (std::filesystem::path(directory) / name).string();
}

std::string ensureBenchCase(const std::string& directory, std::size_t zones) {
    const std::string path = benchCasePath(directory, zones);
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::filesystem::create_directories(directory);
    const std::string partial = path + ".partial";
    zelvor::writeCaseFile(partial, benchCaseDescription(zones));
    std::filesystem::rename(partial, path);
    return path;
}

}  // namespace cffbench
