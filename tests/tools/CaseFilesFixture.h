#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cfflib/writer/CaseDescription.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/support/TempDir.h"

namespace cfftest {

// A test that writes its case files, and other files among them, into a
// directory of its own; names may have folders, which are made as needed.
class CaseFilesFixture : public ::testing::Test {
protected:
    std::string writeCase(const std::string& name, const zelvor::CaseDescription& d = {}) {
        const std::string path = pathFor(name);
        zelvor::writeCaseFile(path, d);
        return path;
    }
    std::string writeText(const std::string& name, const std::string& text) {
        const std::string path = pathFor(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // An HDF5 file that breaks the case-file layout: its face zone ids are
    // floating-point numbers.
    std::string writeLayoutError(const std::string& name) {
        const std::string path = pathFor(name);
        zelvor::RawCaseWriter writer(path);
        writer.createGroup("/zones");
        writer.createGroup("/zones/face");
        const double ids[] = {1.0, 2.0};
        writer.writeFloats("/zones/face/id", {2}, ids);
        writer.close();
        return path;
    }

    TempDir dir_;

private:
    std::string pathFor(const std::string& name) {
        const std::string path = dir_.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }
};

}  // namespace cfftest
