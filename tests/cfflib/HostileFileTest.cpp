// The CFF library on files that are not what they seem: no regular file, a
// file that changes between the open and a later read, data behind a filter
// this HDF5 cannot decode, and the memory budget's edges.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/casefile/MemoryBudget.h"
#include "cfflib/casefile/caseFileRefusal.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/cfflib/runPython.h"

namespace {

using zelvor::CffDataClass;

class HostileFileTest : public cfftest::CaseFileTest {
protected:
    std::string writeCase(const std::string& name) {
        zelvor::CaseDescription description;
        description.faceZones.resize(1);
        description.faceZones[0].id = 3;
        description.faceZones[0].name = "wall";
        description.settings = {{"Location Model", std::string(4096, 'x')}};
        zelvor::writeCaseFile(file(name), description);
        return file(name);
    }
};

TEST_F(HostileFileTest, WhatIsNoRegularFileIsRefusedWithTheReason) {
    ASSERT_EQ(::mkfifo(file("fifo.h5").c_str(), 0600), 0);
    std::filesystem::create_directory(file("directory.h5"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {file("fifo.h5"), "not a regular file (a FIFO)"},
        {file("directory.h5"), "not a regular file (a directory)"},
        {"/dev/null", "not a regular file (a character device)"},
        {file("missing.h5"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<zelvor::OpenRefusal> refusal = zelvor::caseFileRefusal(c.path);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->notOpened, c.reason);
        zelvor::CffFileProvider provider;
        EXPECT_FALSE(provider.startReading(c.path, CffDataClass::Case));
    }
    EXPECT_FALSE(zelvor::caseFileRefusal(writeCase("good.h5")).has_value());
}

TEST_F(HostileFileTest, AFileThatChangesAfterTheOpenFailsItsNextRead) {
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } changes[] = {
        {"truncated",
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }},
        {"grown",
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) + 1); }},
        {"rewritten in place",
         [](const std::string& path) {
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string path = writeCase(std::string(change.name) + ".h5");
        std::unique_ptr<zelvor::CffFileProvider> provider = open(path);
        std::string text;
        EXPECT_TRUE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_EQ(text.size(), 4096u) << "unchanged, the block reads";
        change.change(path);
        try {
            provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath);
            ADD_FAILURE() << "the read after the change succeeded";
        } catch (const zelvor::CffFormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": the file changed while being read (", 0), 0u) << e.what();
        }
        EXPECT_EQ(text, "") << "nothing of the changed file is handed out";
    }
}

TEST_F(HostileFileTest, DataBehindAFilterThisHdf5LacksIsRefusedNamingTheFilter) {
    const cfftest::PythonRun run = cfftest::runPython(dir_.path().string(), R"(
import sys, h5py, numpy as np
with h5py.File(sys.argv[1], "w") as f:
    f.create_dataset("zones/face/id", data=np.arange(100, dtype="i4"), compression="lzf")
)",
                                                      {file("lzf.h5")});
    ASSERT_EQ(run.status, 0) << run.output;
    try {
        zelvor::CffFileProvider provider;
        provider.startReading(file("lzf.h5"), CffDataClass::Case);
        ADD_FAILURE() << "the LZF file was read by a library that registers no filter";
    } catch (const zelvor::CffFormatError& e) {
        EXPECT_EQ(e.dataset(), "/zones/face/id");
        const std::string message = e.what();
        EXPECT_NE(message.find("HDF5 filter 32000 (lzf)"), std::string::npos) << message;
        EXPECT_NE(message.find("h5py's LZF filter"), std::string::npos) << message;
        EXPECT_NE(message.find("HDF5_PLUGIN_PATH"), std::string::npos) << message;
    }
}

TEST(MemoryBudget, TakesUpToItsLimitAndNotAByteMore) {
    constexpr std::uint64_t kFile = 1000;
    zelvor::MemoryBudget budget(kFile);
    const std::uint64_t limit = kFile * zelvor::MemoryBudget::kExpansion + zelvor::MemoryBudget::kAllowance;
    EXPECT_EQ(budget.limit(), limit);
    EXPECT_FALSE(budget.take(limit - 1).has_value());
    EXPECT_FALSE(budget.take(1).has_value()) << "exactly the limit";
    const std::optional<std::string> refusal = budget.take(1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("allowed for a file of 1000 bytes"), std::string::npos) << *refusal;
    EXPECT_EQ(budget.used(), limit) << "a refused read takes nothing";
}

TEST(MemoryBudget, NoSingleReadPassesFourGibibytes) {
    zelvor::MemoryBudget budget(std::uint64_t{1} << 40);
    EXPECT_FALSE(budget.take(zelvor::MemoryBudget::kSingleReadLimit).has_value());
    const std::optional<std::string> refusal = budget.take(zelvor::MemoryBudget::kSingleReadLimit + 1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("more than the 4 GiB one read may take"), std::string::npos) << *refusal;
}

TEST(MemoryBudget, CountsTextsAtTheirLargestLayout) {
    // The buffer HDF5 fills, one copy, and an owned string per row.
    EXPECT_EQ(zelvor::textReadBytes(10, 640), 2 * 640 + 10 * 32u);
    // Integers widened in memory, not the file's width.
    EXPECT_EQ(zelvor::integerReadBytes(std::uint64_t{1} << 28, 4), std::uint64_t{1} << 30);
    EXPECT_EQ(zelvor::integerReadBytes(~std::uint64_t{0}, 8), ~std::uint64_t{0}) << "saturates, never wraps";
}

}  // namespace
