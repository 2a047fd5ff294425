#include "bench/cases/benchCaseFiles.h"

#include <filesystem>

#include "bench/cases/benchCaseDescription.h"
#include "cfflib/writer/writeCaseFile.h"

namespace cffbench {

namespace {

// Part of the file name: raise it whenever benchCaseDescription changes, so
// that cases written by an older generator are not measured by mistake.
constexpr int kGeneratorVersion = 2;

}  // namespace

std::string stringFormLabel(zelvor::ZoneStringForm form) {
    return form == zelvor::ZoneStringForm::Variable ? "vlen" : "fixed";
}

std::string benchCasePath(const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    const std::string name = "case-v" + std::to_string(kGeneratorVersion) + "-" + stringFormLabel(form) + "-" +
                             std::to_string(zones) + ".h5";
    return (std::filesystem::path(directory) / name).string();
}

std::string ensureBenchCase(const std::string& directory, std::size_t zones, zelvor::ZoneStringForm form) {
    const std::string path = benchCasePath(directory, zones, form);
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::filesystem::create_directories(directory);
    const std::string partial = path + ".partial";
    zelvor::writeCaseFile(partial, benchCaseDescription(zones), form);
    std::filesystem::rename(partial, path);
    return path;
}

}  // namespace cffbench
