#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cff-location-model/host/PluginManager.h"
#include "cff-location-model/host/RecordingSink.h"
#include "cff/CffFileProvider.h"
#include "cfflib/writer/writeCaseFile.h"
#include "reader/CommonFileReader.h"
#include "tests/plugin/MixingCase.h"
#include "tests/support/TempDir.h"

// A host that reads the case file through HDF5 itself and holds it open while
// it asks for the model. The test plays that host: it calls HDF5 directly, in
// the same process as the plug-in and its CFF library.

namespace {

struct HostOpen {
    const char* name;
    unsigned access;  // H5F_ACC_RDONLY or H5F_ACC_RDWR
    bool lockingOff;  // the host's file-access list switches locking off
    H5F_close_degree_t closeDegree = H5F_CLOSE_DEFAULT;
};

void PrintTo(const HostOpen& open, std::ostream* out) { *out << open.name; }

std::string nameOf(const testing::TestParamInfo<HostOpen>& info) { return info.param.name; }

// One identifier the host owns, closed with its kind's close function.
class HostId {
public:
    HostId(hid_t id, herr_t (*closer)(hid_t)) : id_(id), close_(closer) {}
    ~HostId() {
        if (id_ >= 0) {
            close_(id_);
        }
    }
    HostId(const HostId&) = delete;
    HostId& operator=(const HostId&) = delete;
    hid_t get() const { return id_; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

struct BuildResult {
    std::vector<std::string> calls;
    bool settingsFound = false;
    std::string settings;
};

BuildResult buildWith(gtm::IModelBuilder& builder, const std::string& file) {
    BuildResult result;
    gtm::host::RecordingSink sink;
    std::int32_t status = 99;
    EXPECT_TRUE(builder.buildModel(file, sink, status));
    EXPECT_EQ(status, 0);
    result.calls = sink.calls();
    result.settingsFound = builder.readModelSettings(file, result.settings);
    return result;
}

class HostHeldFile : public testing::TestWithParam<HostOpen> {
protected:
    void SetUp() override {
        zelvor::writeCaseFile(file_, cfftest::mixingCase());
        // The model as a host that does not hold the file open gets it.
        ASSERT_NE(builder_, nullptr);
        alone_ = buildWith(*builder_, file_);
        ASSERT_EQ(alone_.calls, cfftest::kMixingCalls);
        ASSERT_TRUE(alone_.settingsFound);
    }

    // Checks both ways into the reader while the host holds its file and one
    // of its datasets open, then that the host's objects still serve it.
    void expectBuildsBesideTheHost(gtm::IModelBuilder& builder) {
        const HostOpen& open = GetParam();
        const HostId fapl(H5Pcreate(H5P_FILE_ACCESS), &H5Pclose);
        ASSERT_GE(fapl.get(), 0);
        if (open.lockingOff) {
            ASSERT_GE(H5Pset_file_locking(fapl.get(), false, false), 0);
        }
        ASSERT_GE(H5Pset_fclose_degree(fapl.get(), open.closeDegree), 0);
        const HostId hostFile(H5Fopen(file_.c_str(), open.access, fapl.get()), &H5Fclose);
        ASSERT_GE(hostFile.get(), 0);
        const HostId ids(H5Dopen2(hostFile.get(), "/zones/face/id", H5P_DEFAULT), &H5Dclose);
        ASSERT_GE(ids.get(), 0);
        const ssize_t held = H5Fget_obj_count(hostFile.get(), H5F_OBJ_ALL);
        const std::size_t providers = zelvor::CffFileProvider::liveCount();

        const BuildResult beside = buildWith(builder, file_);
        EXPECT_EQ(beside.calls, alone_.calls);
        EXPECT_TRUE(beside.settingsFound);
        EXPECT_EQ(beside.settings, alone_.settings);

        // Counted over every identifier of the file, the host's and any of ours.
        EXPECT_EQ(H5Fget_obj_count(hostFile.get(), H5F_OBJ_ALL), held);
        EXPECT_EQ(zelvor::CffFileProvider::liveCount(), providers);
        std::vector<std::int32_t> values(3);
        ASSERT_GE(H5Dread(ids.get(), H5T_NATIVE_INT32, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
        EXPECT_EQ(values, (std::vector<std::int32_t>{3, 8, 10}));
    }

    const cfftest::TempDir dir_;
    const std::string file_ = dir_.file("mixing.h5");
    gtm::host::PluginManager manager_{CFF_PLUGIN_MODULE};
    gtm::host::ModelBuilderPtr builder_ = manager_.createModelBuilder();
    BuildResult alone_;
};

TEST_P(HostHeldFile, ThroughTheLoadedPlugin) { expectBuildsBesideTheHost(*builder_); }

TEST_P(HostHeldFile, ThroughTheReaderItself) {
    gtm::import::CommonFileReader reader;
    expectBuildsBesideTheHost(reader);
}

// A host that writes the file in HDF5's newest format: HDF5 then marks the
// file in its superblock as open for writing, and no other open of it reads
// it, whatever its driver.
TEST(HostHeldNewestFormat, TheModelIsBuiltBesideTheHostWritingIt) {
    const cfftest::TempDir dir;
    const std::string written = dir.file("written.h5");
    const std::string newest = dir.file("newest.h5");
    zelvor::writeCaseFile(written, cfftest::mixingCase());
    {
        const HostId fapl(H5Pcreate(H5P_FILE_ACCESS), &H5Pclose);
        ASSERT_GE(H5Pset_libver_bounds(fapl.get(), H5F_LIBVER_LATEST, H5F_LIBVER_LATEST), 0);
        const HostId out(H5Fcreate(newest.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl.get()), &H5Fclose);
        const HostId in(H5Fopen(written.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), &H5Fclose);
        for (const char* group : {"/zones", "/settings"}) {
            ASSERT_GE(H5Ocopy(in.get(), group, out.get(), group, H5P_DEFAULT, H5P_DEFAULT), 0);
        }
    }
    gtm::host::PluginManager manager(CFF_PLUGIN_MODULE);
    gtm::host::ModelBuilderPtr builder = manager.createModelBuilder();
    ASSERT_NE(builder, nullptr);
    for (const bool lockingOff : {false, true}) {
        SCOPED_TRACE(lockingOff ? "the host's locking off" : "the host's locking on");
        const HostId fapl(H5Pcreate(H5P_FILE_ACCESS), &H5Pclose);
        ASSERT_GE(H5Pset_file_locking(fapl.get(), !lockingOff, false), 0);
        const HostId hostFile(H5Fopen(newest.c_str(), H5F_ACC_RDWR, fapl.get()), &H5Fclose);
        ASSERT_GE(hostFile.get(), 0);
        const BuildResult beside = buildWith(*builder, newest);
        EXPECT_EQ(beside.calls, cfftest::kMixingCalls);
        EXPECT_TRUE(beside.settingsFound);
    }
}

INSTANTIATE_TEST_SUITE_P(Opens, HostHeldFile,
                         testing::Values(HostOpen{"DefaultReadOnly", H5F_ACC_RDONLY, false},
                                         HostOpen{"LockingOffReadOnly", H5F_ACC_RDONLY, true},
                                         HostOpen{"DefaultReadWrite", H5F_ACC_RDWR, false},
                                         HostOpen{"LockingOffReadWrite", H5F_ACC_RDWR, true},
                                         // A degree the library's own open (the default) could once
                                         // not share the host's open with.
                                         HostOpen{"StrongCloseDegreeReadOnly", H5F_ACC_RDONLY, false, H5F_CLOSE_STRONG},
                                         HostOpen{"StrongCloseDegreeReadWrite", H5F_ACC_RDWR, false, H5F_CLOSE_STRONG}),
                         nameOf);

}  // namespace
