#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "cff/CffFileProvider.h"
#include "cfflib/hdf/Hdf5Diagnostics.h"
#include "tests/support/TempDir.h"

namespace cfftest {

// Every test of the CFF library gets its own directory and must leave no
// provider alive and no HDF5 object open behind it.
class CaseFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        objectsAtStart_ = zelvor::openHdf5ObjectCount();
        providersAtStart_ = zelvor::CffFileProvider::liveCount();
    }

    void TearDown() override {
        EXPECT_EQ(zelvor::openHdf5ObjectCount(), objectsAtStart_) << "an HDF5 object stayed open";
        EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providersAtStart_) << "a provider stayed alive";
    }

    std::string file(const std::string& name = "case.h5") const { return dir_.file(name); }

    // A provider that has read path; the test fails if the file did not open.
    static std::unique_ptr<zelvor::CffFileProvider> open(const std::string& path) {
        auto provider = std::make_unique<zelvor::CffFileProvider>();
        EXPECT_TRUE(provider->startReading(path, zelvor::CffDataClass::Case)) << path;
        return provider;
    }

    TempDir dir_;

private:
    std::size_t objectsAtStart_ = 0;
    std::size_t providersAtStart_ = 0;
};

}  // namespace cfftest
