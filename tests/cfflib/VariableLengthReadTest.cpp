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
// HDF5, which is why the library does not ask).
std::uint64_t reportedByHdf5(const zelvor::hdf::HdfId& dataset, CharacterSet charset) {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, charset == CharacterSet::Utf8 ? H5T_CSET_UTF8 : H5T_CSET_ASCII);
    const hid_t space = H5Dget_space(dataset.get());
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
            zelvor::hdf::readStrings(dataset, info, texts.size(), shortByOne);
            ADD_FAILURE() << "a limit one byte short of the texts was not enforced";
        } catch (const zelvor::hdf::VlenLimitExceeded& e) {
            EXPECT_GT(e.claimedBytes(), reported - 1);
            EXPECT_LE(e.claimedBytes(), reported);
        }
    }

    // A refused read leaves nothing behind that the next read would see.
    zelvor::hdf::TextLimit exact{reported, 0};
    const zelvor::StringColumn column = zelvor::hdf::readStringColumn(dataset, info, texts.size(), exact);
    EXPECT_EQ(exact.claimed, reported);
    ASSERT_EQ(column.size(), texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(column[row], texts[row].value_or(""));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, VariableLengthReadTest,
    ::testing::Values(ColumnCase{"names", {"wall", "inlet-1", "fluid"}, CharacterSet::Ascii},
                      ColumnCase{"empty_and_null", {"", std::nullopt, "x", std::nullopt, ""}, CharacterSet::Ascii},
                      ColumnCase{"only_null", {std::nullopt, std::nullopt}, CharacterSet::Ascii},
                      ColumnCase{"long_and_utf8",
                                 {std::string(70000, 'a'), "\xc3\xa9l\xc3\xa9ment", std::string(3, 'b')},
                                 CharacterSet::Utf8},
                      ColumnCase{"past_the_first_arena_block", Texts(20000, std::string("face-zone-name")),
                                 CharacterSet::Ascii}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) { return std::string(param.param.label); });

}  // namespace
