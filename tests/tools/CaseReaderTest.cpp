/*
 * Drives CaseReader with a fake builder that alters the file in the middle of a build, and checks
 * that the read then fails with a CaseError of kind Changed. kindOfFailure runs one such read and
 * turns the exception into its kind. The steps share one path, so each starts from what the one
 * before left there.
 */
#include "tools/cff-model/CaseReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "cfflib/writer/writeCaseFile.h"
#include "tests/support/TempDir.h"
#include "tools/report/CaseError.h"

namespace {

// A builder that reports one zone and, while it reads, lets a test do
// something to the file, the way another process might.
class MeddlingBuilder : public gtm::IModelBuilder {
public:
    explicit MeddlingBuilder(std::function<void(const std::string&)> meddle) : meddle_(std::move(meddle)) {}

    bool buildModel(const std::string& fileName, gtm::IModelSink& sink, std::int32_t& status) override {
        status = 0;
        sink.addZone(1, "a", gtm::kCellZoneKind, "fluid", -1);
        // The builder still returns true after this, so it reports no failure itself; the error
        // has to come from CaseReader.
        meddle_(fileName);
        return true;
    }
    bool readModelSettings(const std::string&, std::string& text) override {
        text.clear();
        return false;
    }
    bool isSupportedFile(const std::string&) override { return true; }

private:
    std::function<void(const std::string&)> meddle_;
};

cffreport::ErrorKind kindOfFailure(gtm::IModelBuilder& builder, const std::string& file) {
    try {
        cffmodel::CaseReader(builder).buildModel(file);
    } catch (const cffreport::CaseError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(file + ": ")) << e.what();
        return e.kind();
    }
    ADD_FAILURE() << "the read did not fail";
    // Reached when nothing was thrown; Other makes the caller's comparison with Changed fail as
    // well.
    return cffreport::ErrorKind::Other;
}

TEST(CaseReader, AFileThatChangesWhileItIsReadIsReportedAsChanged) {
    cfftest::TempDir dir;
    const std::string file = dir.file("moving.h5");
    zelvor::writeCaseFile(file, {});

    MeddlingBuilder appends([](const std::string& name) { std::ofstream(name, std::ios::app) << "more"; });
    EXPECT_EQ(kindOfFailure(appends, file), cffreport::ErrorKind::Changed);

    // The replacement is written from the same empty description, so the path leads to a different
    // file with like contents, not to a longer one as above.
    MeddlingBuilder replaces([](const std::string& name) {
        zelvor::writeCaseFile(name + ".new", {});
        std::rename((name + ".new").c_str(), name.c_str());
    });
    EXPECT_EQ(kindOfFailure(replaces, file), cffreport::ErrorKind::Changed);

    MeddlingBuilder removes([](const std::string& name) { std::remove(name.c_str()); });
    EXPECT_EQ(kindOfFailure(removes, file), cffreport::ErrorKind::Changed);

    // Left alone, the same file reads.
    zelvor::writeCaseFile(file, {});
    MeddlingBuilder leavesAlone([](const std::string&) {});
    EXPECT_EQ(cffmodel::CaseReader(leavesAlone).buildModel(file).zones.size(), 1U);
}

}  // namespace
