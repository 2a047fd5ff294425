// Large contiguous reads land at the place in a cache line that their data
// has in the file and move to the buffer's start afterwards. The move must
// hand back exactly the stored values whatever the shift, for byte blocks
// (into a fresh string or one holding a longer text), integer columns and
// fixed-length texts, and the shift must always land the read where the copy
// out of the page cache is fast.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/TextLimit.h"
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
                SCOPED_TRACE("step " + std::to_string(step) + ", source " + std::to_string(source) + ", destination " +
                             std::to_string(destination));
                const std::size_t shift = cacheLineShift(source, destination, step);
                EXPECT_LT(shift, kCacheLineBytes);
                EXPECT_EQ(shift % step, 0U);
                const std::size_t before = (destination - source) % kCacheLineBytes;
                const std::size_t after = (destination + shift - source) % kCacheLineBytes;
                if (before == 0 || before >= kCacheLineBytes / 2) {
                    // Already where the copy is fast: not moved.
                    EXPECT_EQ(shift, 0U);
                } else if (source % step == destination % step) {
                    // The same place when the step allows it, else at least half a line after.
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

// Values that fill every bit of their type, from a text's bytes.
template <typename T>
std::vector<T> valuesOf(const std::string& bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        T value = 0;
        for (std::size_t b = 0; b < sizeof(T); ++b)
            value = static_cast<T>((value << 8) | static_cast<unsigned char>(bytes[i * sizeof(T) + b]));
        values[i] = value;
    }
    return values;
}

// Fixed-length names of 1 to 11 bytes, none ending in NUL.
std::vector<std::string> namesOf(const std::string& bytes) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at + 12 <= bytes.size(); at += 12) {
        std::string name = bytes.substr(at, 1 + static_cast<unsigned char>(bytes[at]) % 11);
        for (char& c : name) c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
        names.push_back(name);
    }
    return names;
}

class PlacedRead : public ::testing::Test {
protected:
    // Opens the dataset path of file, with the address its data starts at.
    zelvor::hdf::HdfId open(const std::string& file, const char* path) {
        reader_ = zelvor::hdf::HdfReader::open(file);
        EXPECT_NE(reader_, nullptr);
        zelvor::hdf::HdfObjectLookup found = reader_->lookup(path);
        EXPECT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
        info_ = zelvor::hdf::describeDataset(found.object);
        address_ = zelvor::hdf::describeStorage(found.object, info_).address;
        EXPECT_TRUE(address_.has_value());
        return std::move(found.object);
    }

    // Whether a read of the dataset last opened into data had to move.
    bool moved(const void* data, std::size_t step) const {
        return cacheLineShift(*address_, reinterpret_cast<std::uintptr_t>(data), step) != 0;
    }

    const cfftest::TempDir dir_;
    const zelvor::hdf::HdfErrorScope quiet_;
    std::unique_ptr<zelvor::hdf::HdfReader> reader_;
    zelvor::hdf::DatasetInfo info_;
    std::optional<std::uint64_t> address_;
};

TEST_F(PlacedRead, ReturnsTheStoredValuesAtEveryShift) {
    const std::size_t sizes[] = {zelvor::hdf::kLinePlacedReadBytes - 1, zelvor::hdf::kLinePlacedReadBytes,
                                 zelvor::hdf::kLinePlacedReadBytes * 3 + 17};
    bool movedBytes = false, movedIntegers = false, movedTexts = false;
    for (std::size_t lead = 1; lead <= kCacheLineBytes; lead += 7) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::to_string(lead) + " bytes before blocks of " + std::to_string(size));
            // A small dataset written first moves the addresses of the others.
            const std::string file = dir_.file("placed-" + std::to_string(lead) + "-" + std::to_string(size) + ".h5");
            const std::string block = pattern(size, static_cast<unsigned>(lead));
            const std::vector<std::int32_t> int32s = valuesOf<std::int32_t>(block);
            const std::vector<std::uint64_t> uint64s = valuesOf<std::uint64_t>(block);
            const std::vector<std::string> names = namesOf(block);
            {
                zelvor::RawCaseWriter writer(file);
                writer.writeBytes("/lead", pattern(lead, 99));
                writer.writeBytes("/bytes", block);
                const std::vector<std::int64_t> wide(int32s.begin(), int32s.end());
                writer.writeIntegers("/int32", zelvor::IntegerType::int32(), {wide.size()}, wide);
                writer.writeUnsignedIntegers("/uint64", zelvor::IntegerType::uint64(), {uint64s.size()}, uint64s);
                writer.writeFixedStrings("/names", {names.size()}, names, 12, zelvor::StringPadding::NullPad);
                writer.close();
            }

            const zelvor::hdf::HdfId bytes = open(file, "/bytes");
            std::string fresh;
            zelvor::hdf::readBytes(bytes, size, fresh);
            EXPECT_EQ(fresh, block);
            movedBytes = movedBytes || (size >= zelvor::hdf::kLinePlacedReadBytes && moved(fresh.data(), 1));
            std::string used = pattern(size * 2, 7);
            zelvor::hdf::readBytes(bytes, size, used);
            EXPECT_EQ(used, block);

            const zelvor::hdf::IntegerColumn<std::int32_t> readInt32s =
                zelvor::hdf::readInt32(open(file, "/int32"), int32s.size());
            EXPECT_TRUE(std::equal(readInt32s.begin(), readInt32s.end(), int32s.begin(), int32s.end()));
            movedIntegers = movedIntegers || (size >= zelvor::hdf::kLinePlacedReadBytes && moved(readInt32s.data(), 4));
            const zelvor::hdf::IntegerColumn<std::uint64_t> readUInt64s =
                zelvor::hdf::readUInt64(open(file, "/uint64"), uint64s.size());
            EXPECT_TRUE(std::equal(readUInt64s.begin(), readUInt64s.end(), uint64s.begin(), uint64s.end()));

            const zelvor::hdf::HdfId texts = open(file, "/names");
            zelvor::hdf::TextLimit limit;
            const zelvor::StringColumn column = zelvor::hdf::readStringColumn(texts, info_, names.size(), limit);
            ASSERT_EQ(column.size(), names.size());
            for (std::size_t row = 0; row < names.size(); ++row) {
                ASSERT_EQ(column[row], names[row]) << "row " << row;
            }
            movedTexts =
                movedTexts || (names.size() * 12 >= zelvor::hdf::kLinePlacedReadBytes && moved(column[0].data(), 1));
        }
    }
    // The cases must have taken the moving path, or they test nothing of it.
    EXPECT_TRUE(movedBytes);
    EXPECT_TRUE(movedIntegers);
    EXPECT_TRUE(movedTexts);
}

}  // namespace
