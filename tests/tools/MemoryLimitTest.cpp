#include "tools/cff-model/memoryLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// cff-model's default address-space limit follows what the largest file
// holds on disk, as the CFF library's memory budget does: a file stretched
// with holes gets the limit of its data, not of its size.
TEST(DefaultMemoryLimit, FollowsWhatTheLargestFileHoldsOnDisk) {
    const cfftest::TempDir dir;
    const std::string data = dir.file("data.h5");
    cfftest::writeFileBytes(data, std::string(std::size_t{4} << 20, 'x'));
    const std::string sparse = dir.file("sparse.h5");
    cfftest::writeFileBytes(sparse, std::string(4096, 'x'));
    std::filesystem::resize_file(sparse, 40 * kGiB);
    const std::uint64_t forData = 1100 * (std::uint64_t{4} << 20) + kGiB;
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::uint64_t limit;
    } cases[] = {
        {"a sparse file of 40 GiB holding 4 KiB", {sparse}, 4 * kGiB},
        {"a file of 4 MiB of data", {data}, forData},
        {"the largest of several", {sparse, data, sparse}, forData},
        {"a file that does not exist", {dir.file("missing.h5")}, 4 * kGiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cffmodel::defaultMemoryLimit(c.files), c.limit);
    }
}

}  // namespace
