/*
 * Checks what a caller sees when a case file cannot be opened or written. A file that HDF5 cannot
 * open makes startReading return false, one that opens but holds bad contents makes it throw
 * CffFormatError, and both leave the provider without the tables it had before. The last two tests
 * run the same kinds of failure while watching HDF5's own error reporting. They first provoke an
 * error on purpose, because silence proves something only if the watch can notice one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cff/CffFormatError.h"
#include "cff/getDataProvider.h"
#include "cfflib/hdf/Hdf5ErrorHandlerProbe.h"
#include "cfflib/writer/CffWriteError.h"
#include "cfflib/writer/writeCaseFile.h"
#include "tests/cfflib/CaseFileTest.h"
#include "tests/support/TestCaseFile.h"

namespace {

using zelvor::CffDataClass;
using zelvor::CffZoneClass;

class OpenFailureTest : public cfftest::CaseFileTest {
protected:
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // provider opens it. An empty text still creates a file, of zero bytes.
    void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(OpenFailureTest, FilesThatAreNotHdf5GiveFalseAndEmptyTables) {
    writeText(file("empty.h5"), "");
    writeText(file("text.h5"), "(39 (3 wall inlet))\n");
    std::string nearlyHdf5("\x89HDF\r\n\x1a\n", 8);
    // The eight signature bytes are right and the other 504 are zeros, so a check of the signature
    // alone would accept this file.
    nearlyHdf5.resize(512, '\0');
    writeText(file("signature-only.h5"), nearlyHdf5);
    std::filesystem::create_directory(file("directory.h5"));
    zelvor::writeCaseFile(file("good.h5"), zelvor::CaseDescription{{zelvor::CaseFaceZone{}}, {}, {}});

    for (const char* name : {"missing.h5", "empty.h5", "text.h5", "signature-only.h5", "directory.h5"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<zelvor::CffFileProvider> provider(zelvor::getDataProvider(file(name)));
        ASSERT_NE(provider, nullptr);
        // Loaded first, so that the failed read must also drop these tables.
        ASSERT_TRUE(provider->startReading(file("good.h5"), CffDataClass::Case));
        EXPECT_FALSE(provider->startReading(file(name), CffDataClass::Case));
        // The list starts with an entry, so finding it empty shows that the call cleared it. No
        // zones is still a successful answer, while a missing setting gives false and an emptied
        // text.
        std::vector<std::int32_t> ids{1};
        EXPECT_TRUE(provider->listZoneIds(CffZoneClass::Face, ids));
        EXPECT_TRUE(ids.empty());
        std::string text = "stale";
        EXPECT_FALSE(provider->readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_EQ(text, "");
    }
}

TEST_F(OpenFailureTest, FormatErrorLeavesTheProviderEmpty) {
    zelvor::writeCaseFile(file("good.h5"), zelvor::CaseDescription{{zelvor::CaseFaceZone{}}, {}, {}});
    // The offsets fall from 2 to 1. HDF5 can read the file, so the failure lies in its contents
    // and comes as an exception rather than false.
    cfftest::TestCaseFile()
        .set("/zones/face/cells0_offsets", cfftest::integers(zelvor::IntegerType::int32(), {3}, {0, 2, 1}))
        .write(file("bad.h5"));
    zelvor::CffFileProvider provider;
    ASSERT_TRUE(provider.startReading(file("good.h5"), CffDataClass::Case));
    EXPECT_THROW(provider.startReading(file("bad.h5"), CffDataClass::Case), zelvor::CffFormatError);
    std::vector<std::int32_t> ids{1};
    provider.listZoneIds(CffZoneClass::Face, ids);
    EXPECT_TRUE(ids.empty());
    std::string text = "stale";
    EXPECT_FALSE(provider.readSettingsText(0, "Location Model", text, zelvor::CffBase::_defaultSettingsPath));
}

// The host's own HDF5 error handler must be in place after every call into
// the library, and must not have been called for errors the library handled.
TEST_F(OpenFailureTest, HostErrorHandlerStaysInstalledAndUncalled) {
    // The link's target does not exist, so following it raises an error inside HDF5 itself, which
    // the host's handler must not see.
    cfftest::TestCaseFile()
        .set("/zones/face/info",
             [](zelvor::RawCaseWriter& out, const std::string& path) { out.createSoftLink(path, "/nowhere/info"); })
        .write(file("bad.h5"));
    cfftest::TestCaseFile().write(file("good.h5"));

    zelvor::Hdf5ErrorHandlerProbe probe;
    zelvor::Hdf5ErrorHandlerProbe::provokeError();
    ASSERT_EQ(probe.calls(), 1) << "the probe does not see HDF5 errors";
    {
        // The provider is destroyed before the checks below, so errors raised while it closes
        // would count too.
        zelvor::CffFileProvider provider;
        EXPECT_FALSE(provider.startReading(file("missing.h5"), CffDataClass::Case));
        EXPECT_THROW(provider.startReading(file("bad.h5"), CffDataClass::Case), zelvor::CffFormatError);
        EXPECT_TRUE(provider.startReading(file("good.h5"), CffDataClass::Case));
        std::string text;
        EXPECT_FALSE(provider.readSettingsText(0, "absent", text, zelvor::CffBase::_defaultSettingsPath));
        EXPECT_THROW(zelvor::writeCaseFile(file("no-such-dir/out.h5"), {}), zelvor::CffWriteError);
    }
    EXPECT_TRUE(probe.installed());
    EXPECT_EQ(probe.calls(), 1);
}

// With HDF5's default handler, which prints to stderr, the library prints
// nothing of the errors it turns into results and exceptions.
TEST_F(OpenFailureTest, NothingIsPrinted) {
    // The second id, 2 to the power of 40, does not fit the 32-bit ids that a provider lists.
    cfftest::TestCaseFile()
        .set("/zones/face/id", cfftest::integers(zelvor::IntegerType::int64(), {2}, {3, std::int64_t{1} << 40}))
        .write(file("bad.h5"));
    ::testing::internal::CaptureStderr();
    zelvor::Hdf5ErrorHandlerProbe::provokeError();
    ASSERT_NE(::testing::internal::GetCapturedStderr(), "") << "HDF5's default handler does not print here";

    ::testing::internal::CaptureStderr();
    {
        zelvor::CffFileProvider provider;
        EXPECT_FALSE(provider.startReading(file("missing.h5"), CffDataClass::Case));
        EXPECT_THROW(provider.startReading(file("bad.h5"), CffDataClass::Case), zelvor::CffFormatError);
        EXPECT_THROW(zelvor::writeCaseFile(file("no-such-dir/out.h5"), {}), zelvor::CffWriteError);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
