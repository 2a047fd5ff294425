#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cff/CffFileProvider.h"
#include "cff/CffFormatError.h"

namespace cfftest {

// Reads path with a fresh provider and expects a CffFormatError about dataset
// whose message names the file and the dataset and contains problem.
inline void expectFormatError(const std::string& path, const std::string& dataset, const std::string& problem) {
    zelvor::CffFileProvider provider;
    try {
        provider.startReading(path, zelvor::CffDataClass::Case);
        ADD_FAILURE() << "no CffFormatError for " << dataset;
    } catch (const zelvor::CffFormatError& e) {
        const std::string message = e.what();
        EXPECT_EQ(e.fileName(), path);
        EXPECT_EQ(e.dataset(), dataset) << message;
        EXPECT_EQ(message.rfind(path + ": " + dataset + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(problem), std::string::npos) << message;
    }
}

}  // namespace cfftest
