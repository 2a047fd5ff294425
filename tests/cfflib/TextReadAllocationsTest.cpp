// A settings text is read straight into the caller's string: into one whose
// buffer is large enough, a read of a byte block, of a fixed-length scalar
// string or of a variable-length one makes no allocation of its own, so the
// text is never held twice. Counted through the replaced global operator new
// (libhdf5's own allocations use malloc and are not counted).

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "cfflib/hdf/HdfErrorScope.h"
#include "cfflib/hdf/HdfReader.h"
#include "cfflib/hdf/TextLimit.h"
#include "cfflib/hdf/hdfDatasetReads.h"
#include "cfflib/writer/RawCaseWriter.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/TempDir.h"

namespace {

TEST(TextReadAllocations, AReadIntoALargeEnoughStringAllocatesNothing) {
    const zelvor::hdf::HdfErrorScope quiet;
    const cfftest::TempDir dir;
    const std::string file = dir.file("texts.h5");
    const std::string text = "(location-model (kept exactly))\n" + std::string(200000, 'x');
    {
        zelvor::RawCaseWriter writer(file);
        writer.writeBytes("/bytes", text);
        writer.writeFixedStrings("/fixed", {}, {text}, text.size() + 7, zelvor::StringPadding::NullPad);
        writer.writeVariableStrings("/variable", {}, {text});
        writer.close();
    }
    const std::unique_ptr<zelvor::hdf::HdfReader> reader = zelvor::hdf::HdfReader::open(file);
    ASSERT_NE(reader, nullptr);
    for (const char* path : {"/bytes", "/fixed", "/variable"}) {
        SCOPED_TRACE(path);
        const zelvor::hdf::HdfId dataset = std::move(reader->lookup(path).object);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
        const std::size_t count = info.dims.empty() ? 1 : static_cast<std::size_t>(info.dims[0]);
        zelvor::hdf::TextLimit limit{std::uint64_t{1} << 20, 0};
        std::string into(text.size() + 4096, 'o');

        const std::size_t before = cfftest::FailingAllocations::made();
        zelvor::hdf::readText(dataset, info, count, limit, into);
        const std::size_t made = cfftest::FailingAllocations::made() - before;

        EXPECT_EQ(into, text);
        EXPECT_EQ(made, 0u) << "the read allocated a buffer of its own";
    }
}

// An allocation that fails while HDF5 hands out room for variable-length
// texts (the arena's, inside HDF5's read) is running out of memory, not a
// damaged file: the read ends in std::bad_alloc, as every read does.
TEST(TextReadAllocations, MemoryRunningOutInsideAVariableLengthReadIsBadAlloc) {
    const zelvor::hdf::HdfErrorScope quiet;
    const cfftest::TempDir dir;
    const std::string file = dir.file("names.h5");
    {
        zelvor::RawCaseWriter writer(file);
        writer.writeVariableStrings("/text", {}, {std::string(100000, 't')});
        writer.writeVariableStrings("/names", {3}, {"inlet", "outlet", std::string(100000, 'w')});
        writer.close();
    }
    const std::unique_ptr<zelvor::hdf::HdfReader> reader = zelvor::hdf::HdfReader::open(file);
    ASSERT_NE(reader, nullptr);
    for (const char* path : {"/text", "/names"}) {
        SCOPED_TRACE(path);
        const zelvor::hdf::HdfId dataset = std::move(reader->lookup(path).object);
        const zelvor::hdf::DatasetInfo info = zelvor::hdf::describeDataset(dataset);
        const std::size_t count = info.dims.empty() ? 1 : static_cast<std::size_t>(info.dims[0]);
        zelvor::hdf::TextLimit limit{std::uint64_t{1} << 20, 0};
        std::string into;
        // The first allocation of the read: the room of the first text.
        cfftest::FailingAllocations::failNth(1);
        const auto read = [&] {
            if (count == 1) {
                zelvor::hdf::readText(dataset, info, count, limit, into);
            } else {
                static_cast<void>(zelvor::hdf::readStringColumn(dataset, info, count, limit));
            }
        };
        EXPECT_THROW(read(), std::bad_alloc);
        const bool failed = cfftest::FailingAllocations::failed();
        cfftest::FailingAllocations::disarm();
        EXPECT_TRUE(failed) << "no allocation was made to fail";
    }
}

}  // namespace
