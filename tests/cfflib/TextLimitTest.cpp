// Reads of variable-length strings count the bytes HDF5 asks for and stop at
// the request that would pass their limit: the guard that keeps a damaged heap
// or an exhausted budget from taking memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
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

using Texts = std::vector<std::optional<std::string>>;

// What HDF5 allocates for the texts: each with its terminating NUL.
std::uint64_t allocatedBytes(const Texts& texts) {
    std::uint64_t bytes = 0;
    for (const auto& text : texts) {
        bytes += text ? text->size() + 1 : 0;
    }
    return bytes;
}

TEST(TextLimit, AReadTakesExactlyItsLimitAndStopsOneByteShort) {
    struct Case {
        const char* name;
        Texts texts;
    };
    const Case cases[] = {
        {"short texts", {"abc", "", "de"}},
        {"a null text among them", {"wall", std::nullopt, "inlet-3"}},
        {"one long text", {std::string(100000, 'x')}},
        {"many texts, past the arena's first block", Texts(20000, std::string("face-zone-name"))},
    };
    cfftest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("texts.h5");
        {
            zelvor::RawCaseWriter out(file);
            out.writeVariableStrings("/texts", {c.texts.size()}, c.texts);
        }
        const zelvor::hdf::HdfErrorScope quiet;
        const std::unique_ptr<zelvor::hdf::HdfReader> reader = zelvor::hdf::HdfReader::open(file);
        ASSERT_NE(reader, nullptr);
        const zelvor::hdf::HdfObjectLookup found = reader->lookup("/texts");
        ASSERT_EQ(found.found, zelvor::hdf::HdfObjectLookup::Found::Dataset);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(found.object);
        const std::uint64_t needed = allocatedBytes(c.texts);

        zelvor::hdf::TextLimit exact{needed, 0};
        const zelvor::StringColumn column =
            zelvor::hdf::readStringColumn(found.object, info, c.texts.size(), exact);
        EXPECT_EQ(exact.claimed, needed);
        ASSERT_EQ(column.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(column[i], c.texts[i].value_or(""));
        }

        zelvor::hdf::TextLimit short1{needed - 1, 0};
        try {
            zelvor::hdf::readStrings(found.object, info, c.texts.size(), short1);
            ADD_FAILURE() << "a limit one byte short was not enforced";
        } catch (const zelvor::hdf::VlenLimitExceeded& e) {
            // Only the last text passes the limit, so it is the refused one.
            EXPECT_EQ(e.claimedBytes(), needed);
        }
        ASSERT_TRUE(reader->close());
    }
}

}  // namespace
