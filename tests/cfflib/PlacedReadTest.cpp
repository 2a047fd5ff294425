// Large contiguous reads land where the copy out of the page cache is fast.
// Where the destination itself lies in the slow band, the data comes a piece
// at a time through a buffer at a fast place; the pieces must hand back
// exactly the stored values, every row once and nothing written outside the
// destination, whatever the destination's place, the piece boundaries and
// the shape of the rows. The shift must always land a read outside the band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/TextLimit.h"
#include "cfflib/hdf/cacheLineShift.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/hdf/hdfStorage.h"
#include "cfflib/hdf/readPlaced.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/TempDir.h"

namespace {

using zelvor::hdf::cacheLineShift;
using zelvor::hdf::inSlowBand;
using zelvor::hdf::kCacheLineBytes;
using zelvor::hdf::kPageBytes;
using zelvor::hdf::kPieceBytes;

TEST(SlowBand, IsTheFirst31BytesAfterTheSourcesPlaceInItsPage) {
    struct Case {
        const char* what;
        std::uint64_t source;
        std::uint64_t destination;
        bool slow;
    };
    const Case cases[] = {
        {"same place", 49, 4096 + 49, false},
        {"one byte after", 0, 1, true},
        {"31 bytes after", 100, 8192 + 131, true},
        {"32 bytes after", 100, 132, false},
        {"before, though 31 after in a cache line", 49, 16, false},
        {"after, across the end of the page", 4090, 4096 + 5, true},
        {"before, across the start of the page", 10, 4096 + 4090, false},
        {"same place in a cache line, another in the page", 0, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inSlowBand(c.source, c.destination), c.slow);
    }
}

TEST(CacheLineShift, MovesASlowDestinationTheLeastOutOfTheBandAndLeavesOthers) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{16}}) {
        for (const std::uint64_t source : {std::uint64_t{0}, std::uint64_t{17}, std::uint64_t{4064},
                                           std::uint64_t{4095}, std::uint64_t{3 * 4096 + 49}}) {
            for (std::uintptr_t destination = 8192; destination < 8192 + kPageBytes; destination += step) {
                const std::size_t shift = cacheLineShift(source, destination, step);
                ASSERT_LT(shift, kCacheLineBytes) << "step " << step << " source " << source << " to " << destination;
                ASSERT_EQ(shift % step, 0U) << "step " << step << " source " << source << " to " << destination;
                ASSERT_FALSE(inSlowBand(source, destination + shift))
                    << "step " << step << " source " << source << " to " << destination;
                if (!inSlowBand(source, destination)) {
                    ASSERT_EQ(shift, 0U) << "step " << step << " source " << source << " to " << destination;
                } else {
                    ASSERT_TRUE(inSlowBand(source, destination + shift - step))
                        << "not the least shift: step " << step << " source " << source << " to " << destination;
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

    const cfftest::TempDir dir_;
    const zelvor::hdf::HdfErrorScope quiet_;
    std::unique_ptr<zelvor::hdf::HdfReader> reader_;
    zelvor::hdf::DatasetInfo info_;
    std::optional<std::uint64_t> address_;
};

// One dataset read with readPlaced into destinations at every place around
// the slow band, the stored bytes given as expected.
struct PlacedCase {
    const char* path;
    hid_t memoryType;
    std::size_t elementBytes;
    std::size_t count;
    std::string expected;  // the values in memory form
};

TEST_F(PlacedRead, HandsBackTheStoredValuesAtEveryPlaceAndPieceBoundary) {
    constexpr std::size_t kWideRow = kPieceBytes / 4 + 100;
    // Around one piece, across several with a short last one, and rows that
    // do not divide a piece; rows wider than a piece are read whole.
    const std::size_t sizes[] = {kPieceBytes - 1, kPieceBytes, kPieceBytes + 1, 2 * kPieceBytes + 4097};
    for (const std::size_t size : sizes) {
        const std::string file = dir_.file("placed-" + std::to_string(size) + ".h5");
        const std::string block = pattern(size, static_cast<unsigned>(size));
        const std::vector<std::int32_t> int32s = valuesOf<std::int32_t>(block);
        const std::vector<std::uint64_t> uint64s = valuesOf<std::uint64_t>(block);
        const std::size_t rows = int32s.size() / 6;
        const std::vector<std::int64_t> wide(int32s.begin(), int32s.end());
        std::vector<std::int64_t> wider(2 * kWideRow), shorts(int32s.size());
        for (std::size_t i = 0; i < wider.size(); ++i)
            wider[i] = static_cast<std::int64_t>(i * 2654435761U % 2000000011U);
        for (std::size_t i = 0; i < shorts.size(); ++i) shorts[i] = static_cast<std::int64_t>(i * 37 % 65536) - 32768;
        {
            zelvor::RawCaseWriter writer(file);
            writer.writeBytes("/lead", pattern(size % 61 + 1, 99));
            writer.writeBytes("/bytes", block);
            writer.writeIntegers("/int32", zelvor::IntegerType::int32(), {wide.size()}, wide);
            writer.writeUnsignedIntegers("/uint64", zelvor::IntegerType::uint64(), {uint64s.size()}, uint64s);
            writer.writeIntegers("/rows", zelvor::IntegerType::int32(), {rows, 6},
                                 std::span<const std::int64_t>(wide.data(), rows * 6));
            writer.writeIntegers("/wide", zelvor::IntegerType::int32(), {2, kWideRow}, wider);
            writer.writeIntegers("/int16", zelvor::IntegerType::int16(), {shorts.size()}, shorts);
            writer.close();
        }
        const auto memoryOf = [](const auto* values, std::size_t count) {
            return std::string(reinterpret_cast<const char*>(values), count * sizeof(*values));
        };
        const std::vector<std::int32_t> converted(shorts.begin(), shorts.end());
        const std::vector<std::int32_t> widerInt32s(wider.begin(), wider.end());
        const PlacedCase cases[] = {
            {"/bytes", H5T_NATIVE_UCHAR, 1, block.size(), block},
            {"/int32", H5T_NATIVE_INT32, 4, int32s.size(), memoryOf(int32s.data(), int32s.size())},
            {"/uint64", H5T_NATIVE_UINT64, 8, uint64s.size(), memoryOf(uint64s.data(), uint64s.size())},
            {"/rows", H5T_NATIVE_INT32, 4, rows * 6, memoryOf(int32s.data(), rows * 6)},
            {"/wide", H5T_NATIVE_INT32, 4, widerInt32s.size(), memoryOf(widerInt32s.data(), widerInt32s.size())},
            {"/int16", H5T_NATIVE_INT32, 4, converted.size(), memoryOf(converted.data(), converted.size())},
        };
        for (const PlacedCase& c : cases) {
            const zelvor::hdf::HdfId dataset = open(file, c.path);
            const std::size_t bytes = c.count * c.elementBytes;
            // Room for any place in a page, and guard bytes on both sides.
            std::vector<char> buffer(bytes + 3 * kPageBytes);
            const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(buffer.data()) + kPageBytes;
            bool sawSlow = false;
            for (std::size_t after = 0; after <= kCacheLineBytes; after += c.elementBytes == 1 ? 1 : 4) {
                SCOPED_TRACE(std::string(c.path) + ", " + std::to_string(size) + " bytes, destination " +
                             std::to_string(after) + " bytes after the data's place");
                const std::size_t offset = kPageBytes + (*address_ + after + kPageBytes - start % kPageBytes) %
                                                            kPageBytes / c.elementBytes * c.elementBytes;
                char* const destination = buffer.data() + offset;
                std::fill(buffer.begin(), buffer.end(), '\x5a');
                sawSlow = sawSlow || inSlowBand(*address_, reinterpret_cast<std::uintptr_t>(destination));
                ASSERT_TRUE(zelvor::hdf::readPlaced(dataset, c.memoryType, H5P_DEFAULT, c.elementBytes, c.elementBytes,
                                                    c.count, destination));
                ASSERT_EQ(std::memcmp(destination, c.expected.data(), bytes), 0);
                EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                                        [](char b) { return b == '\x5a'; }))
                    << "written before the destination";
                EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(offset + bytes), buffer.end(),
                                        [](char b) { return b == '\x5a'; }))
                    << "written past the destination";
            }
            // The places must include the slow band, or the pieces go untested.
            EXPECT_TRUE(sawSlow) << c.path;
        }
    }
}

TEST_F(PlacedRead, ColumnReadsReturnTheStoredValues) {
    const std::size_t sizes[] = {zelvor::hdf::kLinePlacedReadBytes - 1, zelvor::hdf::kLinePlacedReadBytes * 3 + 17};
    for (std::size_t lead = 1; lead <= kCacheLineBytes; lead += 21) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::to_string(lead) + " bytes before blocks of " + std::to_string(size));
            // A small dataset written first moves the addresses of the others.
            const std::string file = dir_.file("columns-" + std::to_string(lead) + "-" + std::to_string(size) + ".h5");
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
            std::string used = pattern(size * 2, 7);
            zelvor::hdf::readBytes(bytes, size, used);
            EXPECT_EQ(used, block);

            const zelvor::hdf::IntegerColumn<std::int32_t> readInt32s =
                zelvor::hdf::readInt32(open(file, "/int32"), int32s.size());
            EXPECT_TRUE(std::equal(readInt32s.begin(), readInt32s.end(), int32s.begin(), int32s.end()));
            const zelvor::hdf::IntegerColumn<std::uint64_t> readUInt64s =
                zelvor::hdf::readUInt64(open(file, "/uint64"), uint64s.size());
            EXPECT_TRUE(std::equal(readUInt64s.begin(), readUInt64s.end(), uint64s.begin(), uint64s.end()));
        }
    }
}

// A fixed-length column's rows start where the copy is fast for them, also
// when its buffer as allocated lies in the slow band, and so do the rows of
// the texts read one by one: a column of 2 MiB and
// more is a mapped block, page-aligned, which is slow for data stored in the
// last 31 bytes of a page.
TEST_F(PlacedRead, FixedLengthColumnStartsOutsideTheSlowBand) {
    const std::vector<std::string> names = namesOf(pattern(12 * 200000, 5));
    const std::uint64_t wanted = kPageBytes - 20;
    std::size_t lead = 1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string file = dir_.file("names-" + std::to_string(attempt) + ".h5");
        {
            zelvor::RawCaseWriter writer(file);
            writer.writeBytes("/lead", pattern(lead, 3));
            writer.writeFixedStrings("/names", {names.size()}, names, 12, zelvor::StringPadding::NullPad);
            writer.close();
        }
        const zelvor::hdf::HdfId texts = open(file, "/names");
        if (*address_ % kPageBytes != wanted) {
            // The lead moves the column's data byte for byte.
            lead += (wanted + kPageBytes - *address_ % kPageBytes) % kPageBytes;
            continue;
        }
        zelvor::hdf::TextLimit limit;
        const zelvor::StringColumn column = zelvor::hdf::readStringColumn(texts, info_, names.size(), limit);
        ASSERT_EQ(column.size(), names.size());
        for (std::size_t row = 0; row < names.size(); ++row) {
            ASSERT_EQ(column[row], names[row]) << "row " << row;
        }
        // Page-aligned, the buffer would have put the rows 20 bytes after the data's place.
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(column[0].data()) % kPageBytes, 0U);
        EXPECT_FALSE(inSlowBand(*address_, reinterpret_cast<std::uintptr_t>(column[0].data())));
        // The texts one by one come from a buffer placed the same way.
        EXPECT_EQ(zelvor::hdf::readStrings(texts, info_, names.size(), limit), names);
        return;
    }
    FAIL() << "no lead put the column's data " << wanted << " bytes into a page";
}

}  // namespace
