// Whole-dataset reads hand back exactly what the file stores: integers
// converted from the stored width, rows of two-dimensional data in order,
// and a settings text (a byte block or a scalar string) straight into the
// caller's string, whose buffer is reused when it is large enough and never
// holds anything of an earlier text afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/TextLimit.h"
#include "cfflib/hdf/VlenLimitExceeded.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/TempDir.h"

namespace {

using zelvor::CharacterSet;
using zelvor::IntegerType;
using zelvor::StringPadding;

// Each test writes the one file at file_, closes the writer and only then calls open(), because
// the reader opened there is kept for the rest of the test. The datasets are then read through the
// free functions of hdfDatasetReads.h.
class DatasetReadTest : public ::testing::Test {
protected:
    // Opens the file on the first call and reuses that reader afterwards, so the tests can take
    // one dataset after another by path. The handle is moved out of the lookup result, which
    // leaves the caller holding it.
    zelvor::hdf::HdfId open(const char* path) {
        if (!reader_) {
            reader_ = zelvor::hdf::HdfReader::open(file_);
            EXPECT_NE(reader_, nullptr);
        }
        zelvor::hdf::HdfObjectLookup found = reader_->lookup(path);
        EXPECT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset) << path;
        return std::move(found.object);
    }

    // Declaration order matters: file_ is built from dir_, and members are destroyed in reverse,
    // so reader_ goes before the directory, and quiet_ spans the whole life of the reader.
    const zelvor::hdf::HdfErrorScope quiet_;
    const cfftest::TempDir dir_;
    const std::string file_ = dir_.file("reads.h5");
    std::unique_ptr<zelvor::hdf::HdfReader> reader_;
};

// A repeatable value in [low, high] computed from the index alone, so that the check after the
// read needs no stored copy. For int8 the span is 256: index 0 gives -128, index 1 gives
// 2654435761 % 256 = 177, hence 49. The multiplier is odd, so 256 successive indices reach every
// int8 value, both ends included. high - low + 1 must be positive and fit in 64 signed bits.
std::int64_t valueAt(std::size_t i, std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(i * 2654435761U % static_cast<std::uint64_t>(high - low + 1));
}

TEST_F(DatasetReadTest, IntegersComeBackAsStoredWhateverTheirWidthAndShape) {
    constexpr std::size_t kRows = 300000;
    struct Column {
        const char* path;
        IntegerType type;
        std::vector<std::uint64_t> dims;
        std::int64_t low;
        std::int64_t high;
    };
    // All five are read as 32-bit values, so the int64 column also stays within the int32 range.
    // "/rows" is 50000 rows of 6, again 300000 values, and must come back flat in row order.
    const Column columns[] = {
        {"/int8", IntegerType::int8(), {kRows}, -128, 127},
        {"/int16", IntegerType::int16(), {kRows}, -32768, 32767},
        {"/int32", IntegerType::int32(), {kRows}, -2147483648LL, 2147483647LL},
        {"/rows", IntegerType::int32(), {kRows / 6, 6}, -5, 1000000},
        {"/int64", IntegerType::int64(), {kRows}, -2147483648LL, 2147483647LL},
    };
    std::vector<std::uint64_t> unsignedValues(kRows);
    // Every value is at least 2^63, more than a signed 64-bit integer can hold. The largest
    // product is about 8 * 10^14, so the sum does not wrap.
    for (std::size_t i = 0; i < kRows; ++i) unsignedValues[i] = (std::uint64_t{1} << 63) + i * 2654435761U;
    {
        zelvor::RawCaseWriter writer(file_);
        for (const Column& c : columns) {
            std::size_t count = 1;
            for (const std::uint64_t d : c.dims) count *= d;
            std::vector<std::int64_t> values(count);
            for (std::size_t i = 0; i < count; ++i) values[i] = valueAt(i, c.low, c.high);
            writer.writeIntegers(c.path, c.type, c.dims, values);
        }
        writer.writeUnsignedIntegers("/uint64", IntegerType::uint64(), {kRows}, unsignedValues);
        writer.close();
    }
    for (const Column& c : columns) {
        SCOPED_TRACE(c.path);
        std::size_t count = 1;
        for (const std::uint64_t d : c.dims) count *= d;
        const zelvor::hdf::IntegerColumn<std::int32_t> read = zelvor::hdf::readInt32(open(c.path), count);
        ASSERT_EQ(read.size(), count);
        // count stands for "no mismatch". The loop stops at the first wrong index, so a broken
        // read reports one position instead of up to 300000 failures.
        std::size_t firstWrong = count;
        for (std::size_t i = 0; i < count && firstWrong == count; ++i) {
            if (read[i] != valueAt(i, c.low, c.high)) firstWrong = i;
        }
        EXPECT_EQ(firstWrong, count);
    }
    // The four-iterator std::equal also compares the lengths, so a short or long read fails here
    // too.
    const zelvor::hdf::IntegerColumn<std::uint64_t> read = zelvor::hdf::readUInt64(open("/uint64"), kRows);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), unsignedValues.begin(), unsignedValues.end()));
}

// One settings text as stored, what the read hands back, and how it is written.
struct TextCase {
    const char* path;
    std::string expected;
    // A plain function pointer, so the lambdas below capture nothing and can use only
    // namespace-scope data and their arguments.
    void (*write)(zelvor::RawCaseWriter& writer, const char* path);
};

std::string allByteValues() {
    std::string bytes(300000, '\0');
    // The multiplier 131 steps through all byte values, NUL included, and i / 4099 shifts the
    // pattern by one every 4099 bytes. Without that shift it would repeat every 256 bytes, and a
    // piece misplaced by 4096 could go unnoticed. Index 4099 gives 138, not 137.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    return bytes;
}

// Must stay above kTexts, whose initialiser copies it. The last character takes two bytes in
// UTF-8, so the size is 100002 bytes.
const std::string kLongText = std::string(100000, 'v') + "\xc3\xa9";

const TextCase kTexts[] = {
    {"/bytes", allByteValues(),
     [](zelvor::RawCaseWriter& w, const char* path) { w.writeBytes(path, allByteValues()); }},
    {"/no-bytes", "", [](zelvor::RawCaseWriter& w, const char* path) { w.writeBytes(path, ""); }},
    {"/fixed-null-padded", std::string("a\0b", 3),
     [](zelvor::RawCaseWriter& w, const char* path) {
         // Only the NULs after the last stored byte are padding: the one between a and b belongs
         // to the text, so 3 of the 40 bytes come back.
         w.writeFixedStrings(path, {}, {std::string("a\0b", 3)}, 40, StringPadding::NullPad);
     }},
    {"/fixed-space-padded", " in let",
     [](zelvor::RawCaseWriter& w, const char* path) {
         // The five trailing spaces that fill the width of 12 are dropped, while the leading and
         // inner ones stay.
         w.writeFixedStrings(path, {}, {" in let"}, 12, StringPadding::SpacePad);
     }},
    {"/fixed-null-terminated", "wall",
     [](zelvor::RawCaseWriter& w, const char* path) {
         // Here the first NUL ends the text, so the bytes after it must not show up in the result.
         w.writeFixedStrings(path, {}, {std::string("wall\0junk", 9)}, 12, StringPadding::NullTerm);
     }},
    {"/variable", kLongText,
     [](zelvor::RawCaseWriter& w, const char* path) {
         w.writeVariableStrings(path, {}, {kLongText}, CharacterSet::Utf8);
     }},
    {"/variable-empty", "", [](zelvor::RawCaseWriter& w, const char* path) { w.writeVariableStrings(path, {}, {""}); }},
    {"/variable-null", "",
     [](zelvor::RawCaseWriter& w, const char* path) { w.writeVariableStrings(path, {}, {std::nullopt}); }},
};

TEST_F(DatasetReadTest, ATextLandsInTheCallersStringAndReusesItsBuffer) {
    {
        zelvor::RawCaseWriter writer(file_);
        for (const TextCase& c : kTexts) c.write(writer, c.path);
        writer.close();
    }
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.path);
        const zelvor::hdf::HdfId dataset = open(c.path);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
        // A scalar dataset has no dimensions but holds one element.
        const std::size_t count = info.dims.empty() ? 1 : static_cast<std::size_t>(info.dims[0]);
        const auto read = [&](std::string& text) {
            // The limit object records what has been claimed, so each read gets a new one starting
            // at 0. Its 1 MiB is above the largest text here, 300000 bytes.
            zelvor::hdf::TextLimit limit{std::uint64_t{1} << 20, 0};
            zelvor::hdf::readText(dataset, info, count, limit, text);
        };

        std::string fresh;
        read(fresh);
        EXPECT_EQ(fresh, c.expected);

        // One character has to give way both to longer texts, which need a bigger buffer, and to
        // the empty ones, where it must vanish.
        std::string small = "x";
        read(small);
        EXPECT_EQ(small, c.expected);

        // A buffer large enough for the stored text is the one it lands in.
        std::string large(c.expected.size() + 4096, 'o');
        // Taken before the read, since a reallocation would change it. The 4096 spare bytes leave
        // room for padding and a terminator: "/fixed-null-padded" yields 3 bytes but is stored in
        // 40.
        const char* const buffer = large.data();
        read(large);
        EXPECT_EQ(large, c.expected);
        EXPECT_EQ(large.data(), buffer) << "the text was not read into the caller's buffer";
    }
}

TEST_F(DatasetReadTest, AScalarVariableLengthTextStaysWithinItsLimit) {
    {
        zelvor::RawCaseWriter writer(file_);
        writer.writeVariableStrings("/variable", {}, {kLongText}, CharacterSet::Utf8);
        writer.close();
    }
    const zelvor::hdf::HdfId dataset = open("/variable");
    const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
    // HDF5 asks for the text and its terminating NUL.
    const std::uint64_t needed = kLongText.size() + 1;

    std::string text = "an earlier text";
    // The limit is 100002 where 100003 bytes are needed. The refused claim is still recorded in
    // claimed, which therefore ends above the limit.
    zelvor::hdf::TextLimit shortByOne{needed - 1, 0};
    EXPECT_THROW(zelvor::hdf::readText(dataset, info, 1, shortByOne, text), zelvor::hdf::VlenLimitExceeded);
    EXPECT_EQ(shortByOne.claimed, needed);
    EXPECT_EQ(text, "") << "nothing of the refused read or of the earlier text is left";

    // A new limit, because the refused claim already counts in the first one. A claim equal to the
    // limit is accepted, so the bound is inclusive.
    zelvor::hdf::TextLimit exact{needed, 0};
    zelvor::hdf::readText(dataset, info, 1, exact, text);
    EXPECT_EQ(exact.claimed, needed);
    EXPECT_EQ(text, kLongText);
}

}  // namespace
