// Large byte blocks are read at the place in a cache line that their file
// address has and moved to the string's start afterwards. The move must hand
// back exactly the stored bytes whatever the shift, into a fresh string or
// one that already holds a longer text, and the shift must always land the
// read where the copy out of the page cache is fast.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/cacheLineShift.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/hdf/hdfStorage.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/TempDir.h"

namespace {

using zelvor::hdf::cacheLineShift;
using zelvor::hdf::kCacheLineBytes;

TEST(CacheLineShift, PutsTheDestinationWhereTheCopyIsFastForEveryPlaceAndStep) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}}) {
        for (std::uint64_t source = 0; source < 2 * kCacheLineBytes; ++source) {
            for (std::uintptr_t destination = 4096; destination < 4096 + kCacheLineBytes; destination += step) {
                SCOPED_TRACE("step " + std::to_string(step) + ", source " + std::to_string(source) +
                             ", destination " + std::to_string(destination));
                const std::size_t shift = cacheLineShift(source, destination, step);
                EXPECT_LT(shift, kCacheLineBytes);
                EXPECT_EQ(shift % step, 0U);
                const std::size_t after = (destination + shift - source) % kCacheLineBytes;
                // The same place when the step allows it, else at least half a line after.
                if (source % step == destination % step) {
                    EXPECT_EQ(after, 0U);
                } else {
                    EXPECT_GE(after, kCacheLineBytes / 2);
                }
            }
        }
    }
}

std::string pattern(std::size_t bytes, unsigned seed) {
    std::string text(bytes, '\0');
    std::uint32_t state = seed * 2654435761U + 1;
    for (char& c : text) {
        state = state * 1664525U + 1013904223U;
        c = static_cast<char>(state >> 24);
    }
    return text;
}

TEST(PlacedByteRead, ReturnsTheStoredBytesAtEveryShift) {
    const cfftest::TempDir dir;
    const zelvor::hdf::HdfErrorScope quiet;
    const std::size_t sizes[] = {zelvor::hdf::kLinePlacedReadBytes - 1, zelvor::hdf::kLinePlacedReadBytes,
                                 zelvor::hdf::kLinePlacedReadBytes * 3 + 17};
    bool moved = false;
    for (std::size_t lead = 1; lead <= kCacheLineBytes; lead += 7) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::to_string(lead) + " bytes before a block of " + std::to_string(size));
            // A small dataset written first moves the block's address.
            const std::string path = dir.file("block-" + std::to_string(lead) + "-" + std::to_string(size) + ".h5");
            const std::string block = pattern(size, static_cast<unsigned>(lead));
            {
                zelvor::RawCaseWriter writer(path);
                writer.writeBytes("/lead", pattern(lead, 99));
                writer.writeBytes("/block", block);
                writer.close();
            }
            const std::unique_ptr<zelvor::hdf::HdfReader> reader = zelvor::hdf::HdfReader::open(path);
            ASSERT_NE(reader, nullptr);
            const zelvor::hdf::HdfObjectLookup found = reader->lookup("/block");
            ASSERT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
            const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(found.object);
            const std::optional<std::uint64_t> address = zelvor::hdf::describeStorage(found.object, info).address;
            ASSERT_TRUE(address.has_value());

            std::string fresh;
            zelvor::hdf::readBytes(found.object, size, address, fresh);
            EXPECT_EQ(fresh, block);
            moved = moved || (size >= zelvor::hdf::kLinePlacedReadBytes &&
                              cacheLineShift(*address, reinterpret_cast<std::uintptr_t>(fresh.data()), 1) != 0);

            std::string used = pattern(size * 2, 7);
            zelvor::hdf::readBytes(found.object, size, address, used);
            EXPECT_EQ(used, block);

            std::string unplaced = "old text";
            zelvor::hdf::readBytes(found.object, size, std::nullopt, unplaced);
            EXPECT_EQ(unplaced, block);
        }
    }
    // The cases must have taken the moving path, or they test nothing of it.
    EXPECT_TRUE(moved);
}

}  // namespace
