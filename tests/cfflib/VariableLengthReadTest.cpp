// Reads of variable-length strings count the bytes HDF5 asks for and stop at
// the request that would pass their limit: the guard that keeps a damaged heap
// or an exhausted budget from taking memory. The count must be the figure
// HDF5 itself reports, since the heap check and the budget are judged on it.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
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
using Texts = std::vector<std::optional<std::string>>;

struct ColumnCase {
    const char* label;
    Texts texts;
    CharacterSet charset;
};

void PrintTo(const ColumnCase& column, std::ostream* out) { *out << column.label; }

// What HDF5 reports the texts take when asked apart (a read per row in this
// HDF5, which is why the library does not ask); with rows, only the texts of
// rows [first, first + rows).
std::uint64_t reportedByHdf5(const zelvor::hdf::HdfId& dataset, CharacterSet charset,
                             std::optional<std::pair<hsize_t, hsize_t>> rows = std::nullopt) {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, charset == CharacterSet::Utf8 ? H5T_CSET_UTF8 : H5T_CSET_ASCII);
    const hid_t space = H5Dget_space(dataset.get());
    if (rows) {
        EXPECT_GE(H5Sselect_hyperslab(space, H5S_SELECT_SET, &rows->first, nullptr, &rows->second, nullptr), 0);
    }
    hsize_t bytes = 0;
    const herr_t status = H5Dvlen_get_buf_size(dataset.get(), type, space, &bytes);
    H5Sclose(space);
    H5Tclose(type);
    EXPECT_GE(status, 0);
    return bytes;
}

class VariableLengthReadTest : public ::testing::TestWithParam<ColumnCase> {
protected:
    // The dataset /texts of a file holding the case's texts, opened.
    zelvor::hdf::HdfId writeAndOpen() {
        const std::string path = dir_.file("texts.h5");
        {
            zelvor::RawCaseWriter writer(path);
            writer.writeVariableStrings("/texts", {GetParam().texts.size()}, GetParam().texts, GetParam().charset);
            writer.close();
        }
        reader_ = zelvor::hdf::HdfReader::open(path);
        EXPECT_NE(reader_, nullptr);
        zelvor::hdf::HdfObjectLookup found = reader_->lookup("/texts");
        EXPECT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
        return std::move(found.object);
    }

    const zelvor::hdf::HdfErrorScope quiet_;
    cfftest::TempDir dir_;
    std::unique_ptr<zelvor::hdf::HdfReader> reader_;
};

TEST_P(VariableLengthReadTest, TakesExactlyWhatHdf5ReportsAndStopsOneByteShort) {
    const Texts& texts = GetParam().texts;
    const zelvor::hdf::HdfId dataset = writeAndOpen();
    const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
    ASSERT_TRUE(info.variableString);
    const std::uint64_t reported = reportedByHdf5(dataset, GetParam().charset);

    if (reported > 0) {
        zelvor::hdf::TextLimit shortByOne{reported - 1, 0};
        try {
            zelvor::hdf::readStringColumn(dataset, info, texts.size(), shortByOne);
            ADD_FAILURE() << "a limit one byte short of the texts was not enforced";
        } catch (const zelvor::hdf::VlenLimitExceeded& e) {
            EXPECT_GT(e.claimedBytes(), reported - 1);
            EXPECT_LE(e.claimedBytes(), reported);
        }
    }

    // A refused read leaves nothing behind that the next read would see.
    zelvor::hdf::TextLimit exact{reported, 0};
    const zelvor::hdf::StringColumn column = zelvor::hdf::readStringColumn(dataset, info, texts.size(), exact);
    EXPECT_EQ(exact.claimed, reported);
    ASSERT_EQ(column.size(), texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(column[row], texts[row].value_or(""));
    }
}

// Texts of every length from empty to a few dozen bytes, with null rows
// among them and, at row longAt, one text far longer than all the others
// together.
Texts mixedTexts(std::size_t rows, std::size_t longAt) {
    Texts texts;
    texts.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        if (row == longAt) {
            texts.emplace_back(std::string(200000, 'L'));
        } else if (row % 37 == 5) {
            texts.emplace_back(std::nullopt);
        } else {
            texts.emplace_back("z" + std::to_string(row) + std::string(row % 41, static_cast<char>('a' + row % 26)));
        }
    }
    return texts;
}

constexpr std::size_t kMany = 4096;

INSTANTIATE_TEST_SUITE_P(
    Columns, VariableLengthReadTest,
    ::testing::Values(
        ColumnCase{"names", {"wall", "inlet-1", "fluid"}, CharacterSet::Ascii},
        ColumnCase{"empty_and_null", {"", std::nullopt, "x", std::nullopt, ""}, CharacterSet::Ascii},
        ColumnCase{"only_null", {std::nullopt, std::nullopt}, CharacterSet::Ascii},
        ColumnCase{"long_and_utf8",
                   {std::string(70000, 'a'), "\xc3\xa9l\xc3\xa9ment", std::string(3, 'b')},
                   CharacterSet::Utf8},
        ColumnCase{"past_the_first_arena_block", Texts(20000, std::string("face-zone-name")), CharacterSet::Ascii},
        ColumnCase{"long_text_in_the_middle", mixedTexts(kMany, kMany / 2), CharacterSet::Ascii},
        ColumnCase{"long_text_last", mixedTexts(kMany + 1, kMany), CharacterSet::Ascii},
        ColumnCase{"long_text_among_many_utf8", mixedTexts(2 * kMany + 17, kMany + 3), CharacterSet::Utf8}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) { return std::string(param.param.label); });

// The arena counts what HDF5 asks for over the whole read: a limit of
// exactly the texts of the first rows lets them through and refuses the
// first text after them.
TEST(VariableLengthLimit, CountsOverTheWholeReadAndStopsAtTheFirstTextPastIt) {
    const zelvor::hdf::HdfErrorScope quiet;
    cfftest::TempDir dir;
    const std::string path = dir.file("texts.h5");
    const Texts texts = mixedTexts(3 * kMany, 2 * kMany + 9);
    ASSERT_TRUE(texts[kMany].has_value());
    {
        zelvor::RawCaseWriter writer(path);
        writer.writeVariableStrings("/texts", {texts.size()}, texts);
        writer.close();
    }
    const auto reader = zelvor::hdf::HdfReader::open(path);
    ASSERT_NE(reader, nullptr);
    const zelvor::hdf::HdfId dataset = std::move(reader->lookup("/texts").object);
    const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
    const std::uint64_t firstRows = reportedByHdf5(dataset, CharacterSet::Ascii, std::pair<hsize_t, hsize_t>(0, kMany));
    ASSERT_GT(firstRows, 0U);

    zelvor::hdf::TextLimit limit{firstRows, 0};
    try {
        zelvor::hdf::readStringColumn(dataset, info, texts.size(), limit);
        FAIL() << "the texts past the limit were let through";
    } catch (const zelvor::hdf::VlenLimitExceeded& e) {
        EXPECT_EQ(e.claimedBytes(), firstRows + texts[kMany]->size() + 1);
        EXPECT_EQ(limit.claimed, e.claimedBytes());
    }
}

// The string columns of one file, of different sizes and shapes, read one
// after the other as a file's zone tables are, a refused one among them: each
// comes back whole and counts only its own texts.
TEST(VariableLengthLimit, ColumnsOfOneFileReadOneAfterAnother) {
    const zelvor::hdf::HdfErrorScope quiet;
    cfftest::TempDir dir;
    const std::string path = dir.file("columns.h5");
    struct Column {
        std::string path;
        std::vector<std::uint64_t> dims;
        Texts texts;
        bool refused;  // read with a limit one byte short
    };
    const std::vector<Column> columns{
        {"/names", {3 * kMany + 1}, mixedTexts(3 * kMany + 1, 7), false},
        {"/types", {2 * kMany + 2}, Texts(2 * kMany + 2, std::string("pressure-outlet")), true},
        {"/none", {0}, {}, false},
        {"/few", {3}, {"wall", std::nullopt, "fluid"}, false},
        {"/types-again", {2 * kMany + 2}, Texts(2 * kMany + 2, std::string("pressure-outlet")), false},
        {"/grid", {kMany + 5, 2}, mixedTexts(2 * (kMany + 5), kMany), false},
    };
    {
        zelvor::RawCaseWriter writer(path);
        for (const Column& column : columns) {
            writer.writeVariableStrings(column.path, column.dims, column.texts);
        }
        writer.close();
    }
    const auto reader = zelvor::hdf::HdfReader::open(path);
    ASSERT_NE(reader, nullptr);
    for (const Column& column : columns) {
        SCOPED_TRACE(column.path);
        const zelvor::hdf::HdfId dataset = std::move(reader->lookup(column.path).object);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
        const std::uint64_t reported = column.texts.empty() ? 0 : reportedByHdf5(dataset, CharacterSet::Ascii);
        zelvor::hdf::TextLimit limit{column.refused ? reported - 1 : reported, 0};
        if (column.refused) {
            EXPECT_THROW(zelvor::hdf::readStringColumn(dataset, info, column.texts.size(), limit),
                         zelvor::hdf::VlenLimitExceeded);
            continue;
        }
        const zelvor::hdf::StringColumn read = zelvor::hdf::readStringColumn(dataset, info, column.texts.size(), limit);
        EXPECT_EQ(limit.claimed, reported);
        ASSERT_EQ(read.size(), column.texts.size());
        for (std::size_t row = 0; row < column.texts.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(read[row], column.texts[row].value_or(""));
        }
    }
}

}  // namespace
