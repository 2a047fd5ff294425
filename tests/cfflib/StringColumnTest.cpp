// Fixed-length string columns keep the buffer HDF5 filled and record each
// row's trimmed length: the trimming must find where each padding starts,
// whatever the text's length and the NULs or blanks inside it, and both
// column forms must hand back every row of a large column.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/TextLimit.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/TempDir.h"

namespace {

using zelvor::StringPadding;
using zelvor::hdf::StringColumn;

// One set of texts written with a given padding and the rows the column must return. The two lists
// differ only where the padding rule itself cuts a text: "wall\0junk" stored null-terminated comes
// back as "wall".
struct PaddedCase {
    const char* label;
    StringPadding padding;
    // Bytes each row takes in the file. A null-padded text may fill all of them, while the
    // null-terminated case stops at 19 of 20 to leave room for its NUL.
    std::size_t stride;
    std::vector<std::string> written;
    std::vector<std::string> expected;
};

class FixedStringColumnTest : public ::testing::TestWithParam<PaddedCase> {
protected:
    // Takes the parameter's texts through a real file and back. The reader and the dataset handle
    // are locals that end with this call, so the returned column has to hold its rows without
    // them.
    StringColumn writeAndRead() {
        const PaddedCase& c = GetParam();
        const std::string path = dir_.file("texts.h5");
        {
            // The inner block ends the writer before the same path is opened for reading.
            zelvor::RawCaseWriter writer(path);
            writer.writeFixedStrings("/texts", {c.written.size()}, c.written, c.stride, c.padding);
            writer.close();
        }
        const auto reader = zelvor::hdf::HdfReader::open(path);
        zelvor::hdf::HdfObjectLookup found = reader->lookup("/texts");
        EXPECT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(found.object);
        EXPECT_FALSE(info.variableString);
        // A limit of zero bytes: fixed-length rows have to be read without claiming anything from
        // the budget for variable-length texts.
        zelvor::hdf::TextLimit unused{0, 0};
        return zelvor::hdf::readStringColumn(found.object, info, c.written.size(), unused);
    }

    const zelvor::hdf::HdfErrorScope quiet_;
    cfftest::TempDir dir_;
};

TEST_P(FixedStringColumnTest, RowsEndWhereTheirPaddingStarts) {
    const StringColumn column = writeAndRead();
    const std::vector<std::string>& expected = GetParam().expected;
    // Stops here on a wrong count, since the loop indexes the column by the expected rows.
    ASSERT_EQ(column.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(column[row], expected[row]);
    }
}

// Copies by pointer and length, so NULs stay in the text; building from the pointer alone would
// end "\0\0c" at zero bytes instead of three.
std::string withNuls(std::string_view text) { return std::string(text.data(), text.size()); }

// The last argument turns each label into the test's name, so labels must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paddings, FixedStringColumnTest,
    ::testing::Values(
        // Lengths on both sides of each eight-byte step, an empty row, a full one.
        PaddedCase{"null_padded_around_word_steps",
                   StringPadding::NullPad,
                   33,
                   {"", "a", "abcdefg", "abcdefgh", "abcdefghi", std::string(16, 'x'), std::string(25, 'y'),
                    std::string(33, 'z')},
                   {"", "a", "abcdefg", "abcdefgh", "abcdefghi", std::string(16, 'x'), std::string(25, 'y'),
                    std::string(33, 'z')}},
        // NULs inside a null-padded text are text; only the trailing ones are padding.
        PaddedCase{"null_padded_inner_nuls_kept",
                   StringPadding::NullPad,
                   24,
                   {withNuls(std::string_view("a\0\0\0\0\0\0\0\0\0b", 11)), withNuls(std::string_view("\0\0c", 3))},
                   {withNuls(std::string_view("a\0\0\0\0\0\0\0\0\0b", 11)), withNuls(std::string_view("\0\0c", 3))}},
        PaddedCase{"null_terminated_stops_at_the_first_nul",
                   StringPadding::NullTerm,
                   20,
                   {withNuls(std::string_view("wall\0junk", 9)), std::string(19, 'w'), ""},
                   {"wall", std::string(19, 'w'), ""}},
        PaddedCase{"space_padded_keeps_inner_blanks",
                   StringPadding::SpacePad,
                   18,
                   {" in let", std::string(9, ' ') + "x", ""},
                   {" in let", std::string(9, ' ') + "x", ""}}),
    [](const ::testing::TestParamInfo<PaddedCase>& param) { return std::string(param.param.label); });

// Lengths run from 0 to 12 and letters from a to z, so row 0 is empty, row 2 is "cc" and row 14 is
// "o". The texts repeat every 26 rows.
std::string textAt(std::size_t row) { return std::string(row % 13, static_cast<char>('a' + row % 26)); }

// Enough rows that the buffer and the marks take megabytes.
TEST(StringColumn, BothFormsHandBackEveryRowOfALargeColumn) {
    constexpr std::size_t kStride = 16;
    // 524291 rows, which at 16 bytes each make a padded buffer of 8388656 bytes.
    constexpr std::size_t kRows = (std::size_t{1} << 19) + 3;

    StringColumn::Bytes rows(kRows * kStride);
    StringColumn::Marks lengths(kRows);
    StringColumn::Bytes texts;
    // Each mark is the offset just past its row's text, so a row starts at the mark before it:
    // rows "", "b", "cc" give 0, 1, 3.
    StringColumn::Marks ends(kRows);
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::string text = textAt(row);
        // Copies no terminating NUL; at most 12 bytes go into a 16-byte row, and the length
        // recorded next tells where the text ends.
        text.copy(rows.data() + row * kStride, text.size());
        lengths[row] = text.size();
        texts.insert(texts.end(), text.begin(), text.end());
        ends[row] = texts.size();
    }
    const StringColumn padded = StringColumn::padded(std::move(rows), kStride, std::move(lengths));
    const StringColumn packed = StringColumn::packed(std::move(texts), std::move(ends));

    ASSERT_EQ(padded.size(), kRows);
    ASSERT_EQ(packed.size(), kRows);
    // kRows stands for no mismatch. The loop ends at the first wrong row, so a failure prints that
    // one index instead of a message for every bad row.
    std::size_t firstWrong = kRows;
    for (std::size_t i = 0; i < kRows && firstWrong == kRows; ++i) {
        if (padded[i] != textAt(i) || packed[i] != textAt(i)) firstWrong = i;
    }
    EXPECT_EQ(firstWrong, kRows);
}

}  // namespace
