// Valid case files broken at the byte level: cut short at many lengths and
// with bytes flipped in the superblock, the object headers and the data. Each
// damaged file is opened in a forked child, so that a crash is caught and
// attributed. A crash or leak inside libhdf5 itself (1.10.8 has known faults
// on damaged internal structures) is recorded and printed, not failed; a
// crash, leak or wrong outcome anywhere else fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/reliability/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SampleCases.h"
#include "tests/support/TempDir.h"
#include "tests/support/checks/BrokenFileCheck.h"

namespace {

struct Damage {
    std::string name;
    std::vector<char> bytes;
};

// Inputs on which libhdf5 itself crashed or leaked go to CFF_DAMAGE_FINDINGS
// when it names a directory, for a report upstream.
void recordHdf5Finding(const Damage& damage, const std::string& what, const std::string& diagnostics) {
    std::cout << "[ hdf5 fault ] " << damage.name << ": " << what << "\n";
    ::testing::Test::RecordProperty("hdf5_fault_" + damage.name, what);
    if (const char* dir = std::getenv("CFF_DAMAGE_FINDINGS"); dir != nullptr && *dir != '\0') {
        const std::filesystem::path base = std::filesystem::path(dir) / damage.name;
        cfftest::writeFileBytes(base.string() + ".h5", damage.bytes);
        cfftest::writeFileBytes(base.string() + ".log", diagnostics);
    }
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        zelvor::writeCaseFile(dir_.file("valid.h5"), cfftest::richCase());
        valid_ = cfftest::readFileBytes(dir_.file("valid.h5"));
        ASSERT_GT(valid_.size(), 512u);
        ASSERT_EQ(cfftest::checkBrokenFile(dir_.file("valid.h5")), "") << "the undamaged file must read";
    }

    // Checks every damage in children, a batch per child; a crash ends a
    // batch and the next child goes on after the input that crashed.
    void checkAll(const std::vector<Damage>& damages) {
        const std::size_t batch = 64;
        std::size_t start = 0;
        while (start < damages.size()) {
            const std::size_t count = std::min(batch, damages.size() - start);
            const cfftest::ChildOutcome outcome = cfftest::runInChild(count, [&](std::size_t i) {
                const Damage& damage = damages[start + i];
                const std::string path = dir_.file("damaged.h5");
                cfftest::writeFileBytes(path, damage.bytes);
                const std::string failure = cfftest::checkBrokenFile(path);
                return failure.empty() ? failure : damage.name + ": " + failure;
            });
            for (const std::string& failure : outcome.failures) {
                ADD_FAILURE() << failure;
            }
            if (outcome.finished) {
                if (outcome.leaked) {
                    blameLeak(damages, start, count);
                }
                start += count;
                continue;
            }
            const Damage& culprit = damages[start + outcome.itemsRun];
            if (cfftest::crashIsInsideHdf5(outcome.diagnostics)) {
                recordHdf5Finding(culprit, "crash inside libhdf5 (" + outcome.crash + ")", outcome.diagnostics);
            } else {
                ADD_FAILURE() << culprit.name << ": " << outcome.crash << "\n" << outcome.diagnostics;
            }
            start += outcome.itemsRun + 1;
        }
    }

    // A batch leaked: find the inputs, one child each.
    void blameLeak(const std::vector<Damage>& damages, std::size_t start, std::size_t count) {
        for (std::size_t i = start; i < start + count; ++i) {
            const cfftest::ChildOutcome single = cfftest::runInChild(1, [&](std::size_t) {
                cfftest::writeFileBytes(dir_.file("damaged.h5"), damages[i].bytes);
                return cfftest::checkBrokenFile(dir_.file("damaged.h5"));
            });
            if (!single.leaked) {
                continue;
            }
            if (cfftest::leaksAreInsideHdf5(single.diagnostics)) {
                recordHdf5Finding(damages[i], "leak inside libhdf5", single.diagnostics);
            } else {
                ADD_FAILURE() << damages[i].name << ": leak\n" << single.diagnostics;
            }
        }
    }

    Damage truncated(std::size_t length) const {
        return {"truncated-to-" + std::to_string(length),
                std::vector<char>(valid_.begin(), valid_.begin() + static_cast<std::ptrdiff_t>(length))};
    }

    Damage flipped(std::size_t offset, unsigned char mask) const {
        Damage damage{"offset-" + std::to_string(offset) + "-xor-" + std::to_string(mask), valid_};
        damage.bytes[offset] = static_cast<char>(static_cast<unsigned char>(damage.bytes[offset]) ^ mask);
        return damage;
    }

    cfftest::TempDir dir_;
    std::vector<char> valid_;
};

TEST_F(DamagedFiles, TruncatedAtManyLengths) {
    // Every length inside the superblock and the root group's header, then
    // lengths spread over the rest of the file.
    std::vector<Damage> damages;
    const std::size_t dense = std::min<std::size_t>(valid_.size(), 1024);
    for (std::size_t length = 0; length < dense; ++length) {
        damages.push_back(truncated(length));
    }
    const std::size_t stride = std::max<std::size_t>(1, valid_.size() / 400);
    for (std::size_t length = dense; length < valid_.size(); length += stride) {
        damages.push_back(truncated(length));
    }
    damages.push_back(truncated(valid_.size() - 1));
    checkAll(damages);
}

TEST_F(DamagedFiles, FlippedBytesInSuperblockAndRootGroup) {
    std::vector<Damage> damages;
    const std::size_t dense = std::min<std::size_t>(valid_.size(), 1024);
    for (std::size_t offset = 0; offset < dense; ++offset) {
        for (unsigned mask : {0xffu, 0x01u, 0x80u}) {
            damages.push_back(flipped(offset, static_cast<unsigned char>(mask)));
        }
    }
    checkAll(damages);
}

TEST_F(DamagedFiles, FlippedBytesInHeadersAndDataThroughoutTheFile) {
    // Object headers, heaps, B-trees and raw data follow each other in a small
    // file; a prime stride visits all of them in different phases.
    std::vector<Damage> damages;
    for (std::size_t offset = 1024; offset < valid_.size(); offset += 7) {
        damages.push_back(flipped(offset, static_cast<unsigned char>(offset % 2 == 0 ? 0xff : 0x04)));
    }
    checkAll(damages);
}

// A case whose side list and settings block have element counts found
// nowhere else in the file, so that their extents can be found and patched.
constexpr std::uint64_t kSideListLength = 4093;
constexpr std::uint64_t kBlockLength = 3067;

zelvor::CaseDescription caseWithDistinctExtents() {
    zelvor::CaseDescription description = cfftest::richCase();
    description.faceZones[0].cells0.assign(kSideListLength, 5);
    for (auto& [name, text] : description.settings) {
        if (name == "Location Model") {
            text.assign(kBlockLength, 'x');
        }
    }
    return description;
}

// Replaces every 8-byte little-endian occurrence of from with to: the
// dimensions in a dataspace message, which HDF5 keeps as 8-byte lengths.
std::size_t replaceLength(std::vector<char>& bytes, std::uint64_t from, std::uint64_t to) {
    std::size_t replaced = 0;
    for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        }
        if (value == from) {
            for (std::size_t i = 0; i < 8; ++i) {
                bytes[at + i] = static_cast<char>((to >> (8 * i)) & 0xff);
            }
            ++replaced;
        }
    }
    return replaced;
}

TEST_F(DamagedFiles, AbsurdExtentsOfASideListAndASettingsBlock) {
    // A tiny file that claims a side list or a settings block of billions of
    // elements must be refused before anything of that size is allocated.
    zelvor::writeCaseFile(dir_.file("extents.h5"), caseWithDistinctExtents());
    const std::vector<char> base = cfftest::readFileBytes(dir_.file("extents.h5"));
    std::vector<Damage> damages;
    for (const auto& [what, length] : {std::pair{"side-list", kSideListLength}, std::pair{"block", kBlockLength}}) {
        for (std::uint64_t absurd :
             {std::uint64_t{1} << 31, std::uint64_t{1} << 40, std::uint64_t{1} << 62, ~std::uint64_t{0}}) {
            Damage damage{std::string(what) + "-of-" + std::to_string(absurd), base};
            ASSERT_GT(replaceLength(damage.bytes, length, absurd), 0u) << "no extent " << length << " in the file";
            damages.push_back(std::move(damage));
        }
    }
    checkAll(damages);
}

// Damaged files that once went wrong. A small file must not make the reader
// take memory out of all proportion to it, as a datatype claiming elements of
// 4 GiB once made the conversion buffer of a read.
TEST(DamagedFileRegressions, ReadWithoutCrashAndWithinModestMemory) {
    const std::filesystem::path dir = std::filesystem::path(CFF_REGRESSION_DIR) / "case_file";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    constexpr long kModestKb = 1024 * 1024;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        const cfftest::ChildOutcome outcome =
            cfftest::runInChild(1, [&](std::size_t) { return cfftest::checkBrokenFile(entry.path().string()); });
        EXPECT_TRUE(outcome.finished) << outcome.crash << "\n" << outcome.diagnostics;
        EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
        EXPECT_LT(outcome.peakResidentKb, kModestKb)
            << "kB resident for a file of " << std::filesystem::file_size(entry.path()) << " bytes";
    }
}

}  // namespace
