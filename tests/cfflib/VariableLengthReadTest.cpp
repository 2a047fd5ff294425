// Variable-length string columns read once and measured on the way: the
// figure must be the one HDF5 reports when asked apart, since the memory
// budget and the heap check are judged on it, and a cap must refuse exactly
// the reads that would pass it.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/hdf/hdfStorage.h"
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

TEST_P(VariableLengthReadTest, MeasuresWhatHdf5ReportsAndRefusesOneByteLess) {
    const Texts& texts = GetParam().texts;
    const zelvor::hdf::HdfId dataset = writeAndOpen();
    const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
    ASSERT_TRUE(info.variableString);
    const std::uint64_t reported = zelvor::hdf::variableLengthBytes(dataset, info);

    std::uint64_t measured = 0;
    const std::optional<zelvor::StringColumn> column =
        zelvor::hdf::readVariableStringColumnWithin(dataset, info, texts.size(), reported, measured);
    ASSERT_TRUE(column.has_value()) << "a cap of exactly the texts' bytes holds them";
    EXPECT_EQ(measured, reported);
    ASSERT_EQ(column->size(), texts.size());
    const zelvor::StringColumn checked = zelvor::hdf::readStringColumn(dataset, info, texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ((*column)[row], texts[row].value_or(""));
        EXPECT_EQ((*column)[row], checked[row]);
    }

    if (reported > 0) {
        std::uint64_t refused = 12345;
        EXPECT_FALSE(zelvor::hdf::readVariableStringColumnWithin(dataset, info, texts.size(), reported - 1, refused))
            << "one byte less than the texts take";
    }
    // The refused read leaves nothing behind that a later read would see.
    EXPECT_EQ(zelvor::hdf::variableLengthBytes(dataset, info), reported);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, VariableLengthReadTest,
    ::testing::Values(ColumnCase{"names", {"wall", "inlet-1", "fluid"}, CharacterSet::Ascii},
                      ColumnCase{"empty_and_null", {"", std::nullopt, "x", std::nullopt, ""}, CharacterSet::Ascii},
                      ColumnCase{"only_null", {std::nullopt, std::nullopt}, CharacterSet::Ascii},
                      ColumnCase{"long_and_utf8",
                                 {std::string(70000, 'a'), "\xc3\xa9l\xc3\xa9ment", std::string(3, 'b')},
                                 CharacterSet::Utf8}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) { return std::string(param.param.label); });

}  // namespace
