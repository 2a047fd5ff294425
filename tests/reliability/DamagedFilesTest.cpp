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
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cfflib/writeCaseFile.h"
#include "tests/reliability/BrokenFileCheck.h"
#include "tests/reliability/ChildRun.h"
#include "tests/support/TempDir.h"

namespace {

struct Damage {
    std::string name;
    std::vector<char> bytes;
};

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Inputs on which libhdf5 itself crashed or leaked go to CFF_DAMAGE_FINDINGS
// when it names a directory, for a report upstream.
void recordHdf5Finding(const Damage& damage, const std::string& what, const std::string& diagnostics) {
    std::cout << "[ hdf5 fault ] " << damage.name << ": " << what << "\n";
    ::testing::Test::RecordProperty("hdf5_fault_" + damage.name, what);
    if (const char* dir = std::getenv("CFF_DAMAGE_FINDINGS"); dir != nullptr && *dir != '\0') {
        const std::filesystem::path base = std::filesystem::path(dir) / damage.name;
        writeBytes(base.string() + ".h5", damage.bytes);
        writeBytes(base.string() + ".log", std::vector<char>(diagnostics.begin(), diagnostics.end()));
    }
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        zelvor::writeCaseFile(dir_.file("valid.h5"), cfftest::richCase());
        valid_ = readBytes(dir_.file("valid.h5"));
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
                writeBytes(path, damage.bytes);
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
                writeBytes(dir_.file("damaged.h5"), damages[i].bytes);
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

}  // namespace
